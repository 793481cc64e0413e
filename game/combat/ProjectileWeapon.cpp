/*
 * Launches one pooled object per attack: the shooting point gives its place and direction, isGun
 * chooses the list, and AddForce gives it speed and damage.
 */
#include "game/combat/ProjectileWeapon.h"

#include "game/combat/Bullet.h"
#include "game/combat/PoolManager.h"

#include <typeinfo>

void ProjectileWeapon::ShootProjectile(engine::SceneObject* point) {
    if (!point) {
        engine::Log::Error(sceneObject().name() + ": ProjectileWeapon has no shootingPoint");
        return;
    }
    engine::Transform& from = point->transform();
    PoolManager* pool = PoolManager::Instance();
    Bullet* projectile = isGun ? pool->GetBullet(from.position(), from.rotation())
                               : pool->GetProjectile(from.position(), from.rotation());
    if (!projectile) return; // the pool has said why
    // Without a player configuration ScaledDamage returns 0, so the shot still flies but takes no
    // health.
    projectile->AddForce(from.forward() * ProjectileSpeed, ScaledDamage("ProjectileWeapon"));
}

IWeapon::Pose ProjectileWeapon::AttackPose() const {
    // Derived classes report None unless they override this, as the exact type is compared.
    if (typeid(*this) != typeid(ProjectileWeapon)) return Pose::None;
    return isGun ? Pose::Gun : Pose::Throwing;
}

void ProjectileWeapon::VisitFields(engine::FieldVisitor& v) {
    Weapon::VisitFields(v);
    v.Field("isGun", isGun);
    v.Field("ProjectileSpeed", ProjectileSpeed);
    v.Field("shootingPoint", shootingPoint);
}
