/*
 * Looks for an enemy collider around the object each frame and eases the rotation toward it, or
 * back to the parent's rotation once no enemy has been found for long enough.
 */
#include "game/combat/FaceEnemy.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

using engine::Quaternion;
using engine::Vector3;

void FaceEnemy::OnFrameStep() {
    engine::Transform& t = transform();
    const int found = engine::Physics::CollidersInSphere(
        t.position(), EnemyDetectionRadius, nonAllocatedColliders, engine::Layers::GetMask({"Enemy"}),
        engine::QueryTriggerInteraction::Ignore);
    // The first the physics reports, not the nearest.
    target = found > 0 ? &nonAllocatedColliders[0]->sceneObject() : nullptr;

    const float dt = engine::Time::stepTime();
    if (target) {
        Vector3 look = target->transform().position() - t.position();
        // Dropping the height difference keeps the turn level, so a higher or lower target causes
        // no tilt.
        look.y = 0;
        t.SetRotation(Quaternion::Slerp(t.rotation(), Quaternion::LookRotation(look, Vector3::up()), dt * 8));
        // Refilled on every frame with a target, so the countdown below measures time since the
        // last sighting.
        waitTime = waitTimeToResetRotation;
        return;
    }
    waitTime -= dt;
    if (waitTime <= 0)
        if (engine::Transform* parent = t.parent())
            t.SetRotation(Quaternion::Slerp(t.rotation(), parent->rotation(), dt * 5));
}

void FaceEnemy::VisitFields(engine::FieldVisitor& v) {
    v.Field("EnemyDetectionRadius", EnemyDetectionRadius);
    v.Field("waitTimeToResetRotation", waitTimeToResetRotation);
}
