#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// Height is the full length, caps included; direction is the axis (0 x, 1 y, 2 z).
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    int direction = 1;

    Shape shape() const override { return {2, {radius, height, 0}, direction}; }
    void VisitFields(FieldVisitor& v) override;
};

} // namespace engine
