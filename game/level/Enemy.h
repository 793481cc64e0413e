/*
 * Holds a guard's state and the hooks that move it: engine callbacks for start, frames and zones,
 * and the damage callbacks it overrides from Health. Register.cpp also exposes UnfollowPlayer and
 * FindPlayerAutomatically by name, so both can be called from outside the class. PlayerTarget,
 * IsDead, CaptureSlider and WaitBeforeCapture are read every frame by the HUD code in
 * Feedback.cpp, so their meaning is shared with it.
 */
#pragma once

#include "engine/animation/Animator.h"
#include "engine/navigation/NavigationAgent.h"
#include "engine/ui/Image.h"
#include "game/combat/Health.h"
#include "game/level/Alarm.h"
#include "game/player/ShapeShifter.h"

#include <cstdint>
#include <optional>
#include <vector>

// A guard: walks its waypoints, notices the undisguised player, chases it and, once close, counts down a
// capture. The alarm and hits send it after the player wherever it is.
class Enemy : public Health {
public:
    Enemy();

    std::vector<engine::Ref<engine::SceneObject>> Waypoints;
    float minDistance = 0.2f;
    float maxChasingDistance = 10;
    engine::Ref<engine::NavigationAgent> navMeshAgent;
    engine::Ref<engine::Animator> m_Animator;
    float PatrollingSpeed = 2;
    float ChaseSpeed = 6;
    float WaitBeforeCapture = 5;
    engine::Ref<engine::SceneObject> VisionCone;
    // Feedback.cpp takes a visible slider as a running countdown and its fill times
    // WaitBeforeCapture as the seconds already gone: a fill of 0.4 with a wait of 5 means 2
    // seconds.
    engine::Ref<engine::Image> CaptureSlider;
    int currentWaypoint = 0;
    // Not null means the guard is chasing; the HUD marks it so unless IsDead is set.
    engine::Ref<ShapeShifter> PlayerTarget;
    int MoveValue;
    int IsMoving;
    bool IsDead = false;
    bool capturedPlayer = false;
    engine::Ref<Alarm> alarm;

    void Patrolling();
    void ChasePlayer();
    engine::Routine CapturePlayer();
    void playLockAnimation();
    void OnPlayerCaptured();
    void onPlayerReachedFinalDoor();
    void UnfollowPlayer();
    void FindPlayerAutomatically();

    void OnDamageTaken(int damageTaken, std::optional<engine::Vector3> attackingPosition) override;
    void OnHealthOver() override;
    void OnZoneStay(engine::Collider& other) override;
    void VisitFields(engine::FieldVisitor& v) override;
    void VisitState(engine::FieldVisitor& v) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrameStep() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    engine::SceneObject* WaypointAt(int index) const;
    void WalkTo(const engine::Vector3& target, float speed);
    void SetSliderShown(bool shown);
    void TurnSliderDown(engine::Image& slider);
    float DistanceTo(const ShapeShifter& target) const;

    std::int64_t sliderTurnedFrame_ = -1;
};
