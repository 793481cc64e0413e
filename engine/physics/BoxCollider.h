/*
 * Describes a box by its full edge lengths, which MakeShape halves for Bullet.
 */
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vector3 size = Vector3::one();

    Shape shape() const override { return {0, size, 1}; }
    void VisitFields(FieldVisitor& v) override;
};

} // namespace engine
