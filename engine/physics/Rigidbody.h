#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

class btRigidBody;

namespace engine {

// A simulated body for the solid colliders on its own object (it needs at least one); colliders
// on child objects follow their transforms. Dynamic bodies never turn from contacts, never sleep
// and slide without friction: the game drives them by velocity. Kinematic bodies follow their
// transform; setting their velocity does not move them.
class Rigidbody : public Component {
public:
    float mass = 1;
    bool useGravity = true;
    bool isKinematic = false;

    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);

    void VisitFields(FieldVisitor& v) override;

protected:
    void EngineEnable() override;
    void EngineDisable() override;

private:
    friend class PhysicsWorld;
    btRigidBody* body_ = nullptr;
    Vector3 velocity_;
};

} // namespace engine
