#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Vector3.h"

namespace engine {

// Keeps its object (a camera) at a fixed offset from a target after everything moved, so the
// view follows the player without turning: the joystick's directions stay those of the screen.
// With a look-ahead the view leads the target in the direction it travels, up to lookAhead.x
// sideways and lookAhead.z along the ground's depth, easing there at lookAheadRate per second;
// it works from the target's own movement in the game's steps, so a replay frames the same.
class CameraFollow : public Behaviour {
public:
    Ref<SceneObject> target;
    Vector3 offset{0, 14, -9};
    Vector3 lookAhead;
    float lookAheadRate = 2;

    // Where the view leads the target now (world units on the ground).
    const Vector3& lead() const { return lead_; }

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnStart() override;
    void OnLateStep() override;

private:
    void Place(const Vector3& at);

    Vector3 lead_, last_;
    bool placed_ = false;
};

} // namespace engine
