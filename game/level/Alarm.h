#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/media/AudioSource.h"
#include "game/level/AlarmDisableTimer.h"

// The level's alarm: cameras and lasers set it off and every guard then hunts the player. A control bound in
// the scene switches it off after a countdown and locks it until re-enabled.
class Alarm : public engine::Behaviour {
public:
    bool isAlarmOn = false;
    std::vector<engine::Ref<engine::Animator>> m_AlarmAnimators;
    bool isAlarmTriggerable = true;
    float m_AlarmDisableTime = 3;
    engine::RoutineHandle alarmDisableCoroutine;
    engine::Ref<AlarmDisableTimer> alarmDisableTimer;
    engine::Ref<engine::SceneObject> alarmButtonIndicator;
    engine::Ref<engine::AudioSource> alarmAudioSource;

    static inline engine::OwnedEvent<Alarm> OnAlarmTriggered;

    bool isDisabled() const { return !isAlarmOn; }

    void onPlayerDetected();
    void onAlarmTriggered();
    void DisableAlarm();
    void EnableAlarm();
    void TurnOffAlarm();
    engine::Routine DisableAlarmCoroutine();

    void VisitFields(engine::FieldVisitor& v) override;
    void VisitState(engine::FieldVisitor& v) override;

protected:
    void OnStart() override;
    void OnActivate() override;
    void OnDeactivate() override;
};
