/*
 * Runs the attack cycle shared by all weapons. Each frame a box cast decides between EnemyInRange,
 * which counts down and starts an animation, and EnemyNotInRange, which leaves attack mode. The
 * damage comes later, when the animation event calls Attack, so a weapon that is not subscribed
 * animates without striking.
 */
#include "game/combat/Weapon.h"

#include "engine/physics/Physics.h"
#include "game/audio/PlaySoundComponent.h"
#include "game/player/AnimationEvents.h"
#include "game/player/PlayerAnimationController.h"
#include "game/player/PlayerValues.h"
#include "game/progress/PlayerConfigData.h"

#include <cmath>

using engine::Vector3;

void Weapon::OnStart() {
    attackMode = false;
}

void Weapon::OnActivate() {
    shapeShifter = sceneObject().GetComponentInParent<ShapeShifter>();
    if (!shapeShifter)
        engine::Log::Error(sceneObject().name() + ": weapon without a ShapeShifter on it or above it");
    Subscribe(true);
}

void Weapon::OnDeactivate() {
    Subscribe(false);
}

void Weapon::Subscribe(bool on) {
    // Recorded only when subscribing, so a change of IsHandHeldWeapon while active cannot make the
    // removal go to the wrong event.
    if (on) subscribedHandHeld = IsHandHeldWeapon;
    if (subscribedHandHeld) {
        if (on)
            PlayerAnimationController::OnAttackAnimationEventTriggered.Subscribe(
                this, &Weapon::OnAttackAnimationEventTriggered);
        else
            PlayerAnimationController::OnAttackAnimationEventTriggered.Unsubscribe(
                this, &Weapon::OnAttackAnimationEventTriggered);
    } else {
        if (on)
            AnimationEvents::OnAttackEventTriggered.Subscribe(this, &Weapon::OnAttackAnimationEventTriggered);
        else
            AnimationEvents::OnAttackEventTriggered.Unsubscribe(this,
                                                                &Weapon::OnAttackAnimationEventTriggered);
    }
}

std::uint32_t Weapon::EnemyMask() {
    return engine::Layers::GetMask({"Enemy"});
}

void Weapon::OnFrameStep() {
    if (!shapeShifter) return;
    // These early returns skip both range handlers, so the timer and attack mode stay as they were
    // until the weapon resumes.
    if (shapeShifter->IsCaptured) return;
    if (IsHandHeldWeapon && shapeShifter->isShapeShifted) return;

    engine::Transform& t = transform();
    const Vector3 forward = t.forward();
    // The cast starts slightly behind the weapon, which also shortens its reach ahead: with the
    // defaults 0.1 and 5, the box centre ends 4.9 units in front.
    const Vector3 origin = t.position() - forward * AttackOriginOffset;
    engine::RayHit hit;
    if (engine::Physics::BoxCast(origin, Vector3(BoxRaySize, BoxRaySize, BoxRaySize), forward, hit,
                                 attackRange, EnemyMask()))
        EnemyInRange();
    else
        EnemyNotInRange();
}

void Weapon::EnemyInRange() {
    if (!shapeShifter) return; // said at activation
    if (!attackMode && IsHandHeldWeapon) {
        attackMode = true;
        shapeShifter->EnterAttackMode();
        if (WeaponObject) WeaponObject->SetActive(true);
    }
    // Runs only while an enemy is in range and is not reset when it leaves. It starts at 0, so the
    // first attack comes at once; with a delay of 5, an enemy leaving after 2 seconds leaves 3 to
    // wait.
    attackTimer -= engine::Time::stepTime();
    if (attackTimer > 0) return;
    if (IsHandHeldWeapon) {
        shapeShifter->PlayAttackAnimation();
    } else if (m_AnimatorOnWeapon) {
        m_AnimatorOnWeapon->SetTrigger("Attack");
    } else {
        engine::Log::Error(sceneObject().name() + ": weapon that is not hand-held has no m_AnimatorOnWeapon");
    }
    engine::Log::Info("Attack");
    // Reset even when the animator is missing, which limits that error to one per delay.
    attackTimer = attackDelay;
}

void Weapon::EnemyNotInRange() {
    if (!attackMode || !IsHandHeldWeapon || !shapeShifter) return;
    attackMode = false;
    shapeShifter->ExitAttackMode();
    if (WeaponObject) WeaponObject->SetActive(false);
}

void Weapon::OnAttackAnimationEventTriggered() {
    // Range is not checked again here; the derived class's Attack decides what is hit.
    Attack();
    if (auto* sound = GetComponent<Vexmo::SoundManager::PlaySoundComponent>()) sound->PlaySound();
}

int Weapon::ScaledDamage(const char* caller) const {
    PlayerConfigData* data = CurrentPlayerData(caller);
    if (!data) return 0;
    // Under the default rounding mode, a multiplier of 1.5 turns base damage 3 into 4.5 and then
    // 4, and base damage 5 into 7.5 and then 8.
    return static_cast<int>(
        std::nearbyint(data->weaponDamageMultiply.Value() * static_cast<float>(attackDamage)));
}

void Weapon::VisitFields(engine::FieldVisitor& v) {
    v.Field("attackDelay", attackDelay);
    v.Field("attackDamage", attackDamage);
    v.Field("attackRange", attackRange);
    v.Field("AttackOriginOffset", AttackOriginOffset);
    v.Field("BoxRaySize", BoxRaySize);
    v.Field("WeaponObject", WeaponObject);
    v.Field("IsHandHeldWeapon", IsHandHeldWeapon);
    v.Field("m_AnimatorOnWeapon", m_AnimatorOnWeapon);
}
