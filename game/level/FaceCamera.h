#pragma once

#include "engine/core/Engine.h"

// A billboard that faces the camera and can trail a target smoothly.
class FaceCamera : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> mainCameraTransform;
    bool UseLookAt = false;
    bool LerpFollow = false;
    engine::Ref<engine::SceneObject> FollowTarget;
    engine::Vector3 offset;

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnStart() override;
    void OnFrameStep() override;
};
