#pragma once

#include "engine/core/Engine.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

// A control panel the player hacks by touching it. A hacked point counts down and locks
// again; when every point is hacked at once the exit can open. Guides the player on screen.
class HackingPoint : public engine::Behaviour {
public:
    int TimerResetDuration = 5;
    bool isHacked = false;
    int Timer = 0;
    engine::WaitSeconds wait{1};
    bool allPointsHacked = false;
    engine::Ref<engine::Text> TimerText;
    engine::Ref<engine::SceneObject> UnhackedIndicator;
    engine::Ref<engine::SceneObject> LocationIndicatorObject;
    engine::Ref<engine::RawImage> LocationArrow;
    engine::Vector3 LocationOffset;
    float xScreenOffset = 0.5f;

    void Hack();
    void Unhack();
    engine::Routine TimerCoroutine();
    void UpdateTimerText();
    void onAllPointsHacked();
    void GuideToTargetLocation(const engine::Vector3& targetLocation);
    void ResetLocationIndicator();

    void OnZoneEnter(engine::Collider& other) override;
    void VisitFields(engine::FieldVisitor& v) override;
    void VisitState(engine::FieldVisitor& v) override;

protected:
    void OnStart() override;
    void OnFrameStep() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void ShowTimer(bool shown);

    engine::RoutineHandle countdown_; // the running TimerCoroutine, if any
};
