#pragma once

#include "engine/core/Engine.h"

// A billboard that faces the camera and can trail a target smoothly.
class FaceCamera : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> mainCameraTransform;
    bool UseLookAt = false;
    bool LerpFollow = false;
    engine::Ref<engine::GameObject> FollowTarget;
    engine::Vector3 offset;

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void Start() override;
    void Update() override;
};
