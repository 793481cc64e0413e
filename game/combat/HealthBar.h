#pragma once

#include "engine/core/Engine.h"
#include "engine/ui/Slider.h"

// A small world-space bar over a damageable object; it always faces the camera.
class HealthBar : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> healthSlider;

    void UpdateSliderValue(int value);
    // Lowers the bar's own count and shows it.
    void TakeDamage(int damage);
    void Die() {}

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnFrameStep() override;

private:
    int maxHealth = 100;
    int currentHealth = 0;
};
