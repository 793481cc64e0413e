#pragma once

#include "engine/core/Engine.h"
#include "engine/ui/RawImage.h"

// An on-screen arrow kept over this object, or at the screen's edge pointing to it. The arrow lives under the
// scene object named "LocationGuid"; without one, no arrow is made.
class FaceArrowScript : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> enemy;
    engine::Ref<engine::RawImage> rendere; // the template in the scene, the instance from start on
    bool stopRender = false;

    void PositionArrow();
    void VisitFields(engine::FieldVisitor& v) override { v.Field("rendere", rendere); }

protected:
    void OnStart() override;
    void OnFrameStep() override;
    void OnDestroy() override;
};
