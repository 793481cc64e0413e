#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "game/player/ShapeShifter.h"
#include "game/player/WeaponLink.h"

// Fights guards on its own: a box cast ahead finds a guard in range, an attack starts every
// attackDelay seconds, and the strike itself happens when the attack clip raises its event.
// A hand-held weapon plays the character's attack and rests while the character is disguised
// or captured; any other weapon plays its own animator and also fights from a disguise.
class Weapon : public engine::Behaviour, public IWeapon {
public:
    virtual void Attack() = 0;

    void EnemyInRange();
    void EnemyNotInRange();
    void OnAttackAnimationEventTriggered();

    bool inAttackMode() const { return attackMode; }
    float timeToNextAttack() const { return attackTimer; }

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnStart() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnFrameStep() override;

    // Base damage times the player's current multiplier, rounded half to even; 0 (after an
    // error line) when the scene has no player configuration.
    int ScaledDamage(const char* caller) const;
    // The mask of the layer named "Enemy".
    static std::uint32_t EnemyMask();

    int attackDamage = 0;
    engine::Ref<engine::SceneObject> WeaponObject;
    bool IsHandHeldWeapon = true;

private:
    void Subscribe(bool on);

    float attackDelay = 5;
    engine::Ref<ShapeShifter> shapeShifter;
    float attackRange = 5;
    float attackTimer = 0;
    bool attackMode = false;
    float AttackOriginOffset = 0.1f;
    float BoxRaySize = 0.35f;
    engine::Ref<engine::Animator> m_AnimatorOnWeapon;
    // Which event the handler went on, so it comes off the same one.
    bool subscribedHandHeld = false;
};
