/*
 * Turns collider settings into Bullet shapes and links colliders and bodies to the physics of
 * their world. Enabling a component adds it to the PhysicsWorld, which later reads shape() and
 * calls MakeShape to build the Bullet object; disabling takes it out again. A body's velocity
 * comes from Bullet while it has a Bullet body, and from a stored value otherwise.
 */
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Types.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
Vector3 Abs(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
float Axis(const Vector3& v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}
} // namespace

Rigidbody* Collider::attachedRigidbody() const {
    return sceneObject().GetComponentInParent<Rigidbody>(true);
}

std::unique_ptr<btCollisionShape> Collider::MakeShape(const Vector3& scale) const {
    const Vector3 s = Abs(scale);
    const Shape sh = shape();
    switch (sh.kind) {
    case 0: {
        Vector3 h = Abs(Vector3::Scale(sh.dims, s)) * 0.5f;
        // Bullet takes half extents: dims (2, 4, 2) at scale (1, 0.5, 1) give (1, 1, 1).
        return std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
    }
    case 1:
        // A sphere can't be stretched, so the largest axis decides: radius 0.5 at scale (1, 3, 2)
        // becomes 1.5.
        return std::make_unique<btSphereShape>(std::fabs(sh.dims.x) * std::max({s.x, s.y, s.z}));
    default: {
        const int axis = std::clamp(sh.direction, 0, 2);
        float across = 0;
        for (int i = 0; i < 3; ++i)
            if (i != axis) across = std::max(across, Axis(s, i));
        const float r = std::fabs(sh.dims.x) * across;
        // Bullet's capsule height leaves out the caps: radius 0.5 and height 2 at scale 1 leave a
        // cylinder of 1. A height shorter than both caps gives 0, which is a sphere.
        const float cylinder = std::max(0.0f, std::fabs(sh.dims.y) * Axis(s, axis) - 2 * r);
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
        return std::make_unique<btCapsuleShape>(r, cylinder);
    }
    }
}

Vector3 Collider::boundsSize() const {
    const Shape sh = shape();
    if (sh.kind == 0) return Abs(sh.dims);
    const float d = 2 * std::fabs(sh.dims.x);
    if (sh.kind == 1) return {d, d, d};
    // A capsule is never shorter than its two caps, so its length is at least the diameter.
    const float len = std::max(d, std::fabs(sh.dims.y));
    Vector3 b{d, d, d};
    if (sh.direction == 0)
        b.x = len;
    else if (sh.direction == 2)
        b.z = len;
    else
        b.y = len;
    return b;
}

void Collider::VisitFields(FieldVisitor& v) {
    v.Field("center", center);
    v.Field("isTrigger", isTrigger);
    v.Field("walkable", walkable);
}

void Collider::EngineEnable() {
    world().system<PhysicsWorld>().Add(*this);
}
void Collider::EngineDisable() {
    // Looked up with findSystem and tested, so disabling does nothing when there is no
    // PhysicsWorld.
    if (auto* p = world().findSystem<PhysicsWorld>()) p->Remove(*this);
}

void BoxCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    v.Field("size", size);
}

void SphereCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    v.Field("radius", radius);
}

void CapsuleCollider::VisitFields(FieldVisitor& v) {
    Collider::VisitFields(v);
    v.Field("radius", radius);
    v.Field("height", height);
    v.Range("direction", direction, 0, 2);
}

Vector3 Rigidbody::velocity() const {
    if (!body_) return velocity_;
    const btVector3& v = body_->getLinearVelocity();
    return {v.x(), v.y(), v.z()};
}

void Rigidbody::SetVelocity(const Vector3& v) {
    // Stored even without a Bullet body, so that a velocity set early is applied when the body is
    // built. A kinematic body only stores it.
    velocity_ = v;
    if (body_ && !isKinematic) {
        body_->setLinearVelocity(btVector3(v.x, v.y, v.z));
        body_->activate(true);
    }
}

void Rigidbody::VisitFields(FieldVisitor& v) {
    v.Field("mass", mass);
    v.Field("useGravity", useGravity);
    v.Field("isKinematic", isKinematic);
}

void Rigidbody::EngineEnable() {
    world().system<PhysicsWorld>().Add(*this);
}
void Rigidbody::EngineDisable() {
    if (auto* p = world().findSystem<PhysicsWorld>()) p->Remove(*this);
}

SceneObject* RayHit::sceneObject() const {
    return collider ? &collider->sceneObject() : nullptr;
}

PhysicsWorld& Physics::world() {
    return CurrentWorld().system<PhysicsWorld>();
}

void RegisterPhysicsTypes() {
    auto& r = TypeRegistry::instance();
    r.Add<BoxCollider>("BoxCollider");
    r.Add<SphereCollider>("SphereCollider");
    r.Add<CapsuleCollider>("CapsuleCollider");
    r.Add<Rigidbody>("Rigidbody");
}

} // namespace engine
