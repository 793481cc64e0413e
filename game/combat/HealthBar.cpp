/*
 * Passes health values to the slider and keeps the bar turned with the camera.
 */
#include "game/combat/HealthBar.h"

#include "engine/ui/Slider.h"

void HealthBar::UpdateSliderValue(int value) {
    if (healthSlider) healthSlider->SetValue(static_cast<float>(value));
}

void HealthBar::TakeDamage(int damage) {
    currentHealth -= damage;
    UpdateSliderValue(currentHealth);
}

void HealthBar::OnFrameStep() {
    // Copying the camera's direction, not aiming at its position, keeps bars parallel to the view.
    if (engine::Camera* cam = engine::Camera::main()) transform().SetForward(cam->transform().forward());
}

void HealthBar::VisitFields(engine::FieldVisitor& v) {
    v.Field("healthSlider", healthSlider);
    v.Field("maxHealth", maxHealth);
}
