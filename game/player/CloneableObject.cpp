/*
 * Lights a prop's outline and reports clicks on it. Static ShapeShifter events switch the
 * highlight on and off, while CheckIfCarriable marks the prop as found and starts a short green
 * blink. Both effects share one outline, so the blink borrows its colour and puts the usual one
 * back. A click then raises events according to which of the two states the prop has reached.
 */
#include "game/player/CloneableObject.h"

#include "engine/media/Outline.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/ShapeShifter.h"

void CloneableObject::OnEnable() {
    ShapeShifter::SubscribeOnEnteredTransformationZone(this, &CloneableObject::HighlightObject);
    ShapeShifter::SubscribeOnExitedTransformationZone(this, &CloneableObject::DisableHighlight);
    // Changing shape ends the highlight just as leaving the zone does.
    ShapeShifter::SubscribeOnShapeShifted(this, &CloneableObject::DisableHighlight);
}

void CloneableObject::OnDisable() {
    ShapeShifter::UnsubscribeOnEnteredTransformationZone(this, &CloneableObject::HighlightObject);
    ShapeShifter::UnsubscribeOnExitedTransformationZone(this, &CloneableObject::DisableHighlight);
    ShapeShifter::UnsubscribeOnShapeShifted(this, &CloneableObject::DisableHighlight);
    // The handle and the outline stay as they are.
    if (CarriableIndicatorCoroutine) StopCoroutine(CarriableIndicatorCoroutine);
}

void CloneableObject::Start() {
    if (!outline) engine::Log::Error("CloneableObject on " + gameObject().name() + ": outline is not set");
    // Starts the outline dark to match isHighlighted, which is false by default.
    SetOutline(false);
    if (isCarriable) {
        if (auto* body = GetComponent<engine::Rigidbody>()) body->isKinematic = true;
        // Only the prop's own colliders take part in carrying; its parts' go.
        for (auto* c : gameObject().GetComponentsInChildren<engine::Collider>())
            if (&c->gameObject() != &gameObject()) engine::Destroy(c);
        int carriable = engine::Layers::NameToLayer("Carriable");
        // A negative number means the layer name is unknown; the prop then keeps the layer it has.
        if (carriable < 0)
            engine::Log::Error("CloneableObject: no physics layer named \"Carriable\"");
        else
            gameObject().SetLayer(carriable);
    }
    wait = engine::WaitForSeconds(0.25f);
    // Read before any blink recolours the outline, since this is the colour each blink restores.
    if (outline) CloanableIndicatorColor = outline->OutlineColor;
    CarriableIndicatorColor = engine::Color(0, 1, 0, 1);
}

void CloneableObject::SetOutline(bool on) {
    if (outline) outline->SetEnabled(on);
}

void CloneableObject::HighlightObject() {
    if (isHighlighted) return;
    isHighlighted = true;
    SetOutline(true);
}

void CloneableObject::DisableHighlight() {
    if (!isHighlighted) return;
    isHighlighted = false;
    SetOutline(false);
}

engine::GameObject* CloneableObject::CheckIfCarriable() {
    if (!isCarriable) return nullptr;
    CheckedCarriableStatus = true;
    // A set handle means a blink is under way, so repeated checks do not stack coroutines.
    if (!CarriableIndicatorCoroutine) CarriableIndicatorCoroutine = StartCoroutine(ShowCarriableIndicator());
    return &gameObject();
}

// One blink takes about half a second: 0.25 s of waiting, then 0.25 s of green. Clearing the
// handle at the end lets the next check start another.
engine::Routine CloneableObject::ShowCarriableIndicator() {
    co_await wait;
    if (outline) outline->OutlineColor = CarriableIndicatorColor;
    SetOutline(true);
    co_await wait;
    SetOutline(false);
    if (outline) outline->OutlineColor = CloanableIndicatorColor;
    CarriableIndicatorCoroutine = {};
}

void CloneableObject::OnMouseDown() {
    engine::Log::Info("Object clicked");
    // The two tests are independent: a highlighted prop that was also found carriable raises both
    // events, the carriable one first.
    if (CheckedCarriableStatus) {
        OnCarriableObjectClicked.Raise(&gameObject());
        engine::Log::Info("Carriable object clicked");
    }
    if (isHighlighted) OnObjectClicked.Raise(&gameObject());
}

void CloneableObject::Addrigidbody() {
    gameObject().AddComponent<engine::Rigidbody>()->isKinematic = true;
}

void CloneableObject::VisitFields(engine::FieldVisitor& v) {
    v.Field("isCarriable", isCarriable);
    v.Field("outline", outline);
}
