#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

#include <memory>

class btCollisionShape;

namespace engine {

class Rigidbody;

// A collision shape on a scene object; switched off with SetEnabled. Solid colliders without a
// body are static: they follow their object's transform but are not simulated. A trigger
// reports the colliders inside it.
//
// `walkable` marks a static floor for the navigation mesh; every other static solid collider
// is an obstacle to it.
class Collider : public Component {
public:
    Vector3 center;
    bool isTrigger = false;
    bool walkable = false;

    // The nearest body on this object or a parent, if any.
    Rigidbody* attachedRigidbody() const;

    // The shape's measures that, when changed, need a new Bullet shape.
    struct Shape {
        int kind = 0;
        Vector3 dims;
        int direction = 1;
        bool operator==(const Shape&) const = default;
    };
    virtual Shape shape() const = 0;
    // The Bullet shape for the object's world scale.
    std::unique_ptr<btCollisionShape> MakeShape(const Vector3& scale) const;
    // A box around the shape in the collider's local frame (before the object's scale).
    Vector3 boundsSize() const;

    void VisitFields(FieldVisitor& v) override;

protected:
    void EngineEnable() override;
    void EngineDisable() override;
};

} // namespace engine
