#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "game/level/Alarm.h"
#include "game/player/ShapeShifter.h"

// The exit: its door opens once all hacking points are hacked and while the alarm is off (checked once a
// second); the player reaching the zone completes the level.
class LevelCompleteZone : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> m_DoorAnimator;
    bool isDoorOpen = false;
    bool isAllMoneyCollected = false; // all points hacked, despite the name
    engine::WaitSeconds wait;
    engine::Ref<Alarm> alarm;
    engine::Ref<ShapeShifter> player;

    bool isPlayerBeingChased() const;
    bool isAlarmDisabled() const;
    bool isAllPointsUnhacked() const { return isAllMoneyCollected; }

    // Handles all hacking points being hacked.
    void OnAllMoneyCollected();
    engine::Routine StartUpdatingDoorState();
    void UpdateDoorState();
    void SetDoorOpen(bool isOpen);

    void OnZoneEnter(engine::Collider& other) override;
    void VisitFields(engine::FieldVisitor& v) override { v.Field("m_DoorAnimator", m_DoorAnimator); }
    void VisitState(engine::FieldVisitor& v) override;

protected:
    void OnStart() override;
    void OnActivate() override;
    void OnDeactivate() override;
};
