/*
 * Ties type and method names to the combat classes, along with the fields that a type requires and
 * the animator triggers it drives. The names are plain strings that the compiler does not check
 * against the classes, so renaming a field, method or trigger means changing it here as well.
 */
#include "game/combat/Register.h"

#include "game/combat/Bullet.h"
#include "game/combat/FaceEnemy.h"
#include "game/combat/HealthBar.h"
#include "game/combat/MeleeWeapon.h"
#include "game/combat/PoolManager.h"
#include "game/combat/ProjectileWeapon.h"
#include "game/combat/WeaponUpgradeHandler.h"

void RegisterCombatTypes() {
    auto& types = engine::TypeRegistry::instance();
    // Health and Weapon are abstract: their kinds register under their own names.
    types.Add<HealthBar>("HealthBar")
        .Method("UpdateSliderValue", &HealthBar::UpdateSliderValue)
        .Method("TakeDamage", &HealthBar::TakeDamage)
        .Method("Die", &HealthBar::Die);
    // The animator is required only for a weapon that is not hand-held, matching the branch in
    // Weapon::EnemyInRange that sets its "Attack" trigger.
    types.Add<MeleeWeapon>("MeleeWeapon")
        .RequiresWhen("!IsHandHeldWeapon", {"m_AnimatorOnWeapon"})
        .Drives({"m_AnimatorOnWeapon", {}, {"Attack:trigger"}})
        .Method("OnAttackAnimationEventTriggered", &MeleeWeapon::OnAttackAnimationEventTriggered)
        .Method("DoMeleeAttack", &MeleeWeapon::DoMeleeAttack);
    // Unlike melee, this also needs a shooting point, without which ShootProjectile logs an error
    // and fires nothing.
    types.Add<ProjectileWeapon>("ProjectileWeapon")
        .Requires({"shootingPoint"})
        .RequiresWhen("!IsHandHeldWeapon", {"m_AnimatorOnWeapon"})
        .Drives({"m_AnimatorOnWeapon", {}, {"Attack:trigger"}})
        .Method("OnAttackAnimationEventTriggered", &ProjectileWeapon::OnAttackAnimationEventTriggered);
    types.Add<FaceEnemy>("FaceEnemy");
    types.Add<PoolManager>("PoolManager")
        .Method("CreateBulletPool", &PoolManager::CreateBulletPool)
        .Method("CreateProjectilesPool", &PoolManager::CreateProjectilesPool)
        .Method("ClearBulletPool", &PoolManager::ClearBulletPool)
        .Method("ClearProjectilePool", &PoolManager::ClearProjectilePool);
    // SetRefs fills m_Rigidbody from the bullet's own object.
    types.Add<Bullet>("Bullet").Method("SetRefs", &Bullet::SetRefs);
    types.Add<WeaponUpgradeHandler>("WeaponUpgradeHandler")
        .Method("SetupWeapon", &WeaponUpgradeHandler::SetupWeapon);
}
