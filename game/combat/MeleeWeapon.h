#pragma once

#include "game/combat/Weapon.h"

// Strikes every guard collider in a sphere one unit ahead of it.
class MeleeWeapon : public Weapon {
public:
    void Attack() override { DoMeleeAttack(); }
    void DoMeleeAttack();
    Pose AttackPose() const override;

    void VisitFields(engine::FieldVisitor& v) override;

private:
    float attackRadious = 1.5f;
    engine::Vector3 AttackRangeOffset;
};
