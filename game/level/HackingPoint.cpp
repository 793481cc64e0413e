/*
 * Runs one panel's cycle: a touch hacks it, a coroutine counts down, and at zero it locks again
 * unless every panel was hacked in the meantime. Each change is raised on the EventManager, and
 * the point joins the shared HackingPointControler list while active. The all-hacked event sets
 * allPointsHacked, which ends both the countdown and the on-screen guiding.
 */
#include "game/level/HackingPoint.h"

#include "engine/physics/Collider.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/flow/Managers.h"
#include "game/flow/eLayers.h"
#include "game/level/HackingPointControler.h"
#include "game/level/ScreenGuide.h"

#include <string>

using namespace engine;

void HackingPoint::OnStart() {
    ResetLocationIndicator();
    if (!LocationIndicatorObject) return;
    // The indicator moves under the canvas object only if one is found; otherwise it stays where
    // the scene put it.
    if (SceneObject* canvas = world().Find("LocationGuide"))
        LocationIndicatorObject->transform().SetParent(&canvas->transform(), true);
}

void HackingPoint::OnActivate() {
    if (EventManager* hub = Managers::EventManager.get())
        hub->OnAllPointsHacked.Subscribe(this, &HackingPoint::onAllPointsHacked);
    HackingPointControler::Add(this);
}

void HackingPoint::OnDeactivate() {
    if (EventManager* hub = Managers::EventManager.get())
        hub->OnAllPointsHacked.Unsubscribe(this, &HackingPoint::onAllPointsHacked);
    StopAllRoutines();
    // The handle goes with the stopped routine, so a later Unhack does not try to stop it again.
    countdown_ = {};
    HackingPointControler::ResetHackingController();
}

void HackingPoint::OnFrameStep() {
    if (!allPointsHacked) GuideToTargetLocation(transform().position());
}

void HackingPoint::GuideToTargetLocation(const Vector3& targetLocation) {
    // Hidden first, so the arrow also stays off when there is no camera or indicator to place.
    if (LocationArrow) LocationArrow->SetEnabled(false);
    Camera* camera = Camera::main();
    if (!camera || !LocationIndicatorObject) return;
    Transform* arrow = LocationArrow ? &LocationArrow->transform() : nullptr;
    // Here xScreenOffset is the half width of the guide's ellipse as a share of the screen: 0.5
    // reaches the side edges.
    bool onScreen = PlaceScreenGuide(*camera, targetLocation + LocationOffset,
                                     LocationIndicatorObject->transform(), arrow, xScreenOffset);
    if (!onScreen && LocationArrow) LocationArrow->SetEnabled(true);
}

void HackingPoint::ShowTimer(bool shown) {
    if (UnhackedIndicator) UnhackedIndicator->SetActive(!shown);
    if (TimerText) TimerText->sceneObject().SetActive(shown);
}

void HackingPoint::ResetLocationIndicator() {
    ShowTimer(false);
    if (LocationArrow) LocationArrow->SetEnabled(false);
}

void HackingPoint::OnZoneEnter(Collider& other) {
    if (other.sceneObject().layer() == eLayers::Player) Hack();
}

// Touching a panel that is already hacked changes nothing: the countdown is neither restarted nor
// extended.
void HackingPoint::Hack() {
    if (isHacked) return;
    isHacked = true;
    Timer = TimerResetDuration;
    ShowTimer(true);
    EventManager* hub = Managers::EventManager.get();
    if (hub && !hub->OnHackingPointHacked.empty()) hub->OnHackingPointHacked.Raise(this);
    countdown_ = StartRoutine(TimerCoroutine());
    // Comes after isHacked is set, so a check over all points already sees this one as hacked.
    HackingPointControler::RefreshHackingController();
    Vexmo::SoundManager::SoundManager::PlaySound(Vexmo::SoundManager::SoundType::ControllPannelSound, 1);
}

// With a duration of 5 the text shows 5, 4, 3, 2 and 1, one wait each, and the point locks when
// Timer reaches 0.
Routine HackingPoint::TimerCoroutine() {
    for (;;) {
        if (Timer <= 0) {
            countdown_ = {}; // ends by itself: Unhack must not stop it mid-step
            if (!allPointsHacked) Unhack();
            co_return;
        }
        UpdateTimerText();
        co_await wait;
        --Timer;
        // If the last panel was hacked during the wait, the routine ends without Unhack, so the
        // point stays hacked.
        if (allPointsHacked) co_return;
    }
}

// Also registered by name for scene callbacks. The first check makes a second call harmless: the
// unhacked event is raised once per hack.
void HackingPoint::Unhack() {
    if (!isHacked) return;
    // Cleared before the event goes out, so its listeners already find the point locked.
    isHacked = false;
    // A call from outside (a bound callback) ends the countdown too, so a hack soon after
    // starts a full one of its own instead of sharing Timer with the old one.
    if (countdown_) StopRoutine(countdown_);
    countdown_ = {};
    Timer = 0;
    ShowTimer(false);
    EventManager* hub = Managers::EventManager.get();
    if (hub && !hub->OnHackingPointUnhacked.empty()) hub->OnHackingPointUnhacked.Raise(this);
}

void HackingPoint::UpdateTimerText() {
    if (TimerText) TimerText->text = std::to_string(Timer);
}

// Final for this point: nothing in this class sets the flag back, so the guide stays hidden and
// the countdown no longer locks it.
void HackingPoint::onAllPointsHacked() {
    allPointsHacked = true;
    ShowTimer(false);
    if (LocationIndicatorObject) LocationIndicatorObject->SetActive(false);
}

void HackingPoint::VisitFields(FieldVisitor& v) {
    v.Field("TimerResetDuration", TimerResetDuration);
    v.Field("TimerText", TimerText);
    v.Field("UnhackedIndicator", UnhackedIndicator);
    v.Field("LocationIndicatorObject", LocationIndicatorObject);
    v.Field("LocationArrow", LocationArrow);
    v.Field("LocationOffset", LocationOffset);
    v.Field("xScreenOffset", xScreenOffset);
}

void HackingPoint::VisitState(engine::FieldVisitor& v) {
    v.Field("isHacked", isHacked);
    v.Field("Timer", Timer);
    v.Field("allPointsHacked", allPointsHacked);
}
