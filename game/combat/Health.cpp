/*
 * Keeps the health count and passes each change on to the derived class's hooks, the healing
 * particle and the bar. Damage and healing both change the count first, then call the hooks, and
 * update the bar last, so the bar shows whatever the hooks leave behind.
 */
#include "game/combat/Health.h"

#include "engine/media/ParticleSystem.h"
#include "engine/ui/Slider.h"
#include "game/combat/HealthBar.h"

void Health::OnStart() {
    CurrentHealth = MaxHealth;
    if (m_Healthbar && m_Healthbar->healthSlider) {
        m_Healthbar->healthSlider->SetMaxValue(static_cast<float>(MaxHealth));
        m_Healthbar->healthSlider->SetValue(static_cast<float>(CurrentHealth));
    }
}

void Health::TakeDamage(int damage, std::optional<engine::Vector3> attackingPosition) {
    CurrentHealth -= damage;
    // The hook sees the health already reduced by this hit.
    OnDamageTaken(damage, attackingPosition);
    if (CurrentHealth <= 0) {
        // Listeners hear of the end before the derived class's own handling runs.
        if (!OnHealthOverCalled.empty()) OnHealthOverCalled.Raise();
        OnHealthOver();
    }
    ShowOnBar();
}

void Health::Heal(int healAmount) {
    if (CurrentHealth == MaxHealth) return;
    CurrentHealth += healAmount;
    OnHealthRecovering();
    // Landing exactly on the maximum is not "fully recovered": the particle keeps playing.
    if (CurrentHealth > MaxHealth) {
        // With a maximum of 100, healing 10 from 95 gives 105, which is cut to 100 and stops the
        // particle.
        CurrentHealth = MaxHealth;
        OnHealthFullyRecovered();
    }
    ShowOnBar();
}

void Health::InstantRecoverFullHealth() {
    CurrentHealth = MaxHealth;
    OnHealthRecovering();
    ShowOnBar();
}

void Health::OnHealthRecovering() {
    if (HealingParticle && !HealingParticle->isPlaying()) HealingParticle->Play();
}

void Health::OnHealthFullyRecovered() {
    OnHealingStopped();
}

void Health::OnHealingStopped() {
    if (HealingParticle && HealingParticle->isPlaying()) HealingParticle->Stop();
}

void Health::ShowOnBar() {
    if (m_Healthbar) m_Healthbar->UpdateSliderValue(CurrentHealth);
}

void Health::VisitFields(engine::FieldVisitor& v) {
    v.Field("MaxHealth", MaxHealth);
    v.Field("m_Healthbar", m_Healthbar);
    v.Field("HealingParticle", HealingParticle);
}
