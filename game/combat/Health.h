#pragma once

#include "engine/core/Engine.h"
#include "engine/media/ParticleSystem.h"
#include "game/combat/HealthBar.h"

#include <optional>

// Base of everything that can be damaged. Health points are not clamped below: a big hit
// leaves them negative. Derived classes decide what a hit and the end of the health mean.
class Health : public engine::Behaviour {
public:
    int MaxHealth = 0;
    engine::Ref<HealthBar> m_Healthbar;
    engine::Ref<engine::ParticleSystem> HealingParticle;
    // Raised on every hit that leaves the health at or below zero.
    engine::Event<> OnHealthOverCalled;

    void TakeDamage(int damage, std::optional<engine::Vector3> attackingPosition = std::nullopt);
    void Heal(int healAmount);
    void InstantRecoverFullHealth();
    virtual void OnHealingStopped();

    int currentHealth() const { return CurrentHealth; }

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnStart() override;
    virtual void OnDamageTaken(int damageTaken, std::optional<engine::Vector3> attackingPosition) = 0;
    virtual void OnHealthOver() {}
    virtual void OnHealthRecovering();
    virtual void OnHealthFullyRecovered();

    int CurrentHealth = 0;

private:
    void ShowOnBar();
};
