/*
 * Turns an accepted click into the button's callbacks, going through OnPointerClick so that a
 * derived widget can replace the reaction.
 */
#include "engine/ui/Button.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Button::OnActivate() {
    world().system<UiSystem>();
}

void Button::OnPointerClick() {
    onClick.Invoke();
}

bool Button::Click() {
    // A refused click runs nothing and returns false.
    if (!interactable || !isLive()) return false;
    OnPointerClick();
    return true;
}

void Button::VisitFields(FieldVisitor& v) {
    v.Field("interactable", interactable);
    v.Field("onClick", onClick);
}

} // namespace engine
