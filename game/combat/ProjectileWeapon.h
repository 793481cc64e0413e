#pragma once

#include "game/combat/Weapon.h"

// Fires a pooled bullet (a gun) or throws a pooled projectile from its shooting point.
class ProjectileWeapon : public Weapon {
public:
    void Attack() override { ShootProjectile(shootingPoint.get()); }
    void ShootProjectile(engine::SceneObject* point);
    Pose AttackPose() const override;
    bool IsGun() const { return isGun; }

    void VisitFields(engine::FieldVisitor& v) override;

private:
    bool isGun = false;
    float ProjectileSpeed = 0;
    engine::Ref<engine::SceneObject> shootingPoint;
};
