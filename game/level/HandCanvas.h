#pragma once

#include "engine/core/Engine.h"

// A hand pointer image that follows the touch and squeezes while pressed.
class HandCanvas : public engine::Behaviour {
public:
    bool includeHand = false;
    engine::Ref<engine::SceneObject> hand;
    engine::Vector2 offset;
    float scaleFactor = 1;
    float rotFactor = 0;

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnStart() override;
    void OnFrameStep() override;
};
