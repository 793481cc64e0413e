/*
 * Turns the attack event into one sphere query and damages the enemies it returns, asking for the
 * scaled damage anew for each hit.
 */
#include "game/combat/MeleeWeapon.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/combat/Health.h"
#include "game/flow/eLayers.h"

#include <typeinfo>

void MeleeWeapon::DoMeleeAttack() {
    engine::Transform& t = transform();
    // The offset is added in world axes, so it does not turn with the weapon as the forward step
    // does.
    const engine::Vector3 centre = t.position() + t.forward() + AttackRangeOffset;
    for (engine::Collider* c : engine::Physics::OverlapSphere(centre, attackRadious, EnemyMask())) {
        engine::SceneObject& target = c->sceneObject();
        auto* health = target.GetComponent<Health>();
        if (!health || target.layer() != eLayers::Enemy) continue;
        // Once per collider: a guard with two colliders in the sphere takes two hits.
        health->TakeDamage(ScaledDamage("MeleeWeapon"));
    }
}

IWeapon::Pose MeleeWeapon::AttackPose() const {
    // The exact type is compared, so a derived class gets None unless it overrides this.
    return typeid(*this) == typeid(MeleeWeapon) ? Pose::Melee : Pose::None;
}

void MeleeWeapon::VisitFields(engine::FieldVisitor& v) {
    Weapon::VisitFields(v);
    v.Field("attackRadious", attackRadious);
    v.Field("AttackRangeOffset", AttackRangeOffset);
}
