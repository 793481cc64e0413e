#include "game/combat/Register.h"

#include "game/combat/HealthBar.h"

void RegisterCombatTypes() {
    auto& types = engine::TypeRegistry::instance();
    // Health is abstract: its kinds (PlayerController, Enemy) register themselves with their folders.
    types.Add<HealthBar>("HealthBar")
        .Method("UpdateSliderValue", &HealthBar::UpdateSliderValue)
        .Method("TakeDamage", &HealthBar::TakeDamage)
        .Method("Die", &HealthBar::Die);
}
