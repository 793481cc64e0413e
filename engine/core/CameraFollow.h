#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Vector3.h"

namespace engine {

// Keeps its object (a camera) at a fixed offset from a target after everything moved, so the
// view follows the player without turning: the joystick's directions stay those of the screen.
class CameraFollow : public Behaviour {
public:
    Ref<SceneObject> target;
    Vector3 offset{0, 14, -9};

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnStart() override { OnLateStep(); }
    void OnLateStep() override;
};

} // namespace engine
