/*
 * Turns a player-detected event into a running alarm and counts it down again on request. Two
 * flags carry the state: isAlarmOn says the alarm is sounding, isAlarmTriggerable whether a
 * detection may start it. DisableAlarm locks the trigger and starts the countdown, whose end calls
 * TurnOffAlarm; EnableAlarm unlocks the trigger and thereby cancels a countdown still running.
 */
#include "game/level/Alarm.h"

#include "engine/animation/Animator.h"
#include "engine/media/AudioSource.h"
#include "game/flow/EventManager.h"
#include "game/level/AlarmDisableTimer.h"

using namespace engine;

void Alarm::OnStart() {
    m_AlarmAnimators.clear();
    for (Animator* a : sceneObject().GetComponentsInChildren<Animator>())
        m_AlarmAnimators.emplace_back(a);
    alarmDisableTimer = sceneObject().GetComponentInChildren<AlarmDisableTimer>();
    if (alarmDisableTimer) alarmDisableTimer->ResetTimer();
    isAlarmOn = false;
    isAlarmTriggerable = true;
    if (alarmButtonIndicator) alarmButtonIndicator->SetActive(false);
}

void Alarm::OnActivate() {
    EventManager::OnPlayerDetected.Subscribe(this, &Alarm::onPlayerDetected);
    alarmDisableCoroutine = {};
}

void Alarm::OnDeactivate() {
    EventManager::OnPlayerDetected.Unsubscribe(this, &Alarm::onPlayerDetected);
    // Ends a countdown in progress, so the handle is cleared too and a later DisableAlarm can
    // start afresh.
    StopAllRoutines();
    alarmDisableCoroutine = {};
}

void Alarm::onPlayerDetected() {
    // The lock is tested only here; a direct call to onAlarmTriggered passes it by.
    if (isAlarmTriggerable) onAlarmTriggered();
}

void Alarm::onAlarmTriggered() {
    // Repeated detections while the alarm is on must not restart the animation and sound or raise
    // the event again.
    if (isAlarmOn) return;
    isAlarmOn = true;
    for (auto& a : m_AlarmAnimators)
        if (a) a->SetTrigger("Alarm");
    if (!OnAlarmTriggered.empty()) OnAlarmTriggered.Raise();
    if (alarmButtonIndicator) alarmButtonIndicator->SetActive(true);
    alarmAudioSource = GetComponent<AudioSource>();
    if (alarmAudioSource) alarmAudioSource->Play();
}

void Alarm::DisableAlarm() {
    isAlarmTriggerable = false;
    // A countdown that already ended (a zero disable time ends in its first pass)
    // holds no slot.
    if (!alarmDisableCoroutine || !IsRunning(alarmDisableCoroutine)) {
        alarmDisableCoroutine = {};
        RoutineHandle h = StartRoutine(DisableAlarmCoroutine());
        if (IsRunning(h)) alarmDisableCoroutine = h;
    }
    // The sound stops at once, while the alarm itself stays on until the countdown ends. The
    // source is null if the alarm has not yet gone off.
    if (alarmAudioSource) alarmAudioSource->Stop();
}

void Alarm::EnableAlarm() {
    isAlarmTriggerable = true;
    if (alarmDisableTimer) alarmDisableTimer->ResetTimer();
}

void Alarm::TurnOffAlarm() {
    if (!isAlarmOn) return;
    isAlarmOn = false;
    for (auto& a : m_AlarmAnimators) {
        if (!a) continue;
        // Clears a trigger not yet consumed, which could otherwise restart the alarm animation
        // after the switch to "Empty".
        a->ResetTrigger("Alarm");
        a->Play("Empty", -1, 0);
    }
    if (alarmButtonIndicator) alarmButtonIndicator->SetActive(false);
}

// Fills the bar from 0 to 1: with a disable time of 3 and 1 second gone, countdown is 2 and the
// bar gets (3 - 2) / 3, about 0.33. A time of zero skips the loop, so the division never sees it.
Routine Alarm::DisableAlarmCoroutine() {
    float countdown = m_AlarmDisableTime;
    while (countdown > 0) {
        co_await NextFrame{};
        countdown -= Time::stepTime();
        if (alarmDisableTimer)
            alarmDisableTimer->UpdateTimer((m_AlarmDisableTime - countdown) / m_AlarmDisableTime);
        // EnableAlarm was called meanwhile: the countdown is dropped and isAlarmOn is left as it
        // was.
        if (isAlarmTriggerable) {
            alarmDisableCoroutine = {};
            if (alarmDisableTimer) alarmDisableTimer->ResetTimer();
            co_return;
        }
    }
    TurnOffAlarm();
    alarmDisableCoroutine = {};
}

void Alarm::VisitFields(FieldVisitor& v) {
    v.Field("isAlarmTriggerable", isAlarmTriggerable);
    v.Field("m_AlarmDisableTime", m_AlarmDisableTime);
    v.Field("alarmButtonIndicator", alarmButtonIndicator);
}

void Alarm::VisitState(engine::FieldVisitor& v) {
    v.Field("isAlarmOn", isAlarmOn);
    v.Field("isAlarmTriggerable", isAlarmTriggerable);
}
