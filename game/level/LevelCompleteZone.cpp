/*
 * Waits for the event that all points are hacked, then starts a routine that checks the alarm once
 * a second and opens or closes the door to match, until the game ends. The player entering the
 * zone is handled separately and reports the level complete.
 */
#include "game/level/LevelCompleteZone.h"

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "game/flow/GameManager.h"
#include "game/flow/Managers.h"
#include "game/flow/eLayers.h"
#include "game/level/Alarm.h"
#include "game/player/ShapeShifter.h"

using namespace engine;

namespace {
// Without a GameManager the game counts as still running, so the door routine goes on.
bool GameHasEnded() {
    GameManager* flow = GameManager::instance.get();
    return flow && flow->GameEnded();
}
} // namespace

void LevelCompleteZone::OnStart() {
    wait = WaitSeconds(1);
    isAllMoneyCollected = false;
    alarm = FindFirst<Alarm>();
    player = FindFirst<ShapeShifter>();
}

void LevelCompleteZone::OnActivate() {
    if (EventManager* hub = Managers::EventManager.get())
        hub->OnAllPointsHacked.Subscribe(this, &LevelCompleteZone::OnAllMoneyCollected);
}

void LevelCompleteZone::OnDeactivate() {
    if (EventManager* hub = Managers::EventManager.get())
        hub->OnAllPointsHacked.Unsubscribe(this, &LevelCompleteZone::OnAllMoneyCollected);
    StopAllRoutines();
}

bool LevelCompleteZone::isPlayerBeingChased() const {
    return player && player->isBeingChased;
}

bool LevelCompleteZone::isAlarmDisabled() const {
    return !alarm || alarm->isDisabled();
}

void LevelCompleteZone::OnAllMoneyCollected() {
    // A repeated event must not start a second routine beside the first.
    if (isAllMoneyCollected) return;
    isAllMoneyCollected = true;
    StartRoutine(StartUpdatingDoorState());
}

Routine LevelCompleteZone::StartUpdatingDoorState() {
    while (isAllMoneyCollected && !GameHasEnded()) {
        UpdateDoorState();
        co_await wait;
    }
}

// The closed event is raised at every check that finds the alarm on, not just when the door
// changes, so listeners must expect it about once a second.
void LevelCompleteZone::UpdateDoorState() {
    if (isAllMoneyCollected && (!alarm || alarm->isDisabled())) {
        SetDoorOpen(true);
        return;
    }
    SetDoorOpen(false);
    EventManager* hub = Managers::EventManager.get();
    if (hub && !hub->OnFinalDoorClosed.empty()) hub->OnFinalDoorClosed.Raise();
}

void LevelCompleteZone::SetDoorOpen(bool isOpen) {
    // The routine asks for the same state again and again; without this check the animation would
    // restart every second.
    if (isOpen == isDoorOpen) return;
    if (m_DoorAnimator) m_DoorAnimator->Play(isOpen ? "Open" : "Close", -1, 0);
    isDoorOpen = isOpen;
}

void LevelCompleteZone::OnZoneEnter(Collider& other) {
    if (other.sceneObject().layer() != eLayers::Player) return;
    EventManager* hub = Managers::EventManager.get();
    // Listeners hear that the player arrived before the GameManager is told to complete the level.
    if (hub && !hub->OnPlayerReachedFinalDoor.empty()) hub->OnPlayerReachedFinalDoor.Raise();
    if (GameManager* flow = GameManager::instance.get()) flow->LevelComplete();
}

void LevelCompleteZone::VisitState(engine::FieldVisitor& v) {
    v.Field("isDoorOpen", isDoorOpen);
    v.Field("isAllMoneyCollected", isAllMoneyCollected);
}
