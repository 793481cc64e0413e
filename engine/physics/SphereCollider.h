/*
 * A collider with one size field, radius, which shape() and VisitFields pass on.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    Shape shape() const override { return {1, {radius, 0, 0}, 1}; }
    void VisitFields(FieldVisitor& v) override;
};

} // namespace engine
