/*
 * Lets a prop light up, blink and answer taps. Events from ShapeShifter switch the steady
 * highlight on and off, while its carry detection calls CheckIfCarriable, which starts a short
 * green blink. Both effects share one outline, so isHighlighted guards the steady light and the
 * routine handle guards the blink. A tap is passed on through static events that ShapeShifter
 * hears.
 */
#include "game/player/CloneableObject.h"

#include "engine/media/Outline.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/ShapeShifter.h"

void CloneableObject::OnActivate() {
    ShapeShifter::OnEnteredTransformationZone.Subscribe(this, &CloneableObject::HighlightObject);
    ShapeShifter::OnExitedTransformationZone.Subscribe(this, &CloneableObject::DisableHighlight);
    // ShapeShifter ignores zone exits while disguised, so the light has to go out as the disguise
    // begins.
    ShapeShifter::OnShapeShifted.Subscribe(this, &CloneableObject::DisableHighlight);
}

void CloneableObject::OnDeactivate() {
    ShapeShifter::OnEnteredTransformationZone.Unsubscribe(this, &CloneableObject::HighlightObject);
    ShapeShifter::OnExitedTransformationZone.Unsubscribe(this, &CloneableObject::DisableHighlight);
    ShapeShifter::OnShapeShifted.Unsubscribe(this, &CloneableObject::DisableHighlight);
    // The handle and the outline stay as they are.
    if (CarriableIndicatorCoroutine) StopRoutine(CarriableIndicatorCoroutine);
}

void CloneableObject::OnStart() {
    if (!outline) engine::Log::Error("CloneableObject on " + sceneObject().name() + ": outline is not set");
    SetOutline(false);
    if (isCarriable) {
        if (auto* body = GetComponent<engine::Rigidbody>()) body->isKinematic = true;
        // Only the prop's own colliders take part in carrying; its parts' go.
        for (auto* c : sceneObject().GetComponentsInChildren<engine::Collider>())
            if (&c->sceneObject() != &sceneObject()) engine::Destroy(c);
        int carriable = engine::Layers::NameToLayer("Carriable");
        if (carriable < 0)
            engine::Log::Error("CloneableObject: no physics layer named \"Carriable\"");
        else
            sceneObject().SetLayer(carriable);
    }
    wait = engine::WaitSeconds(0.25f);
    // Kept before any blink can recolour the outline, because ShowCarriableIndicator restores this
    // colour at its end.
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
    // Without this guard, an exit event on an unlit prop would cut off a running carry blink.
    if (!isHighlighted) return;
    isHighlighted = false;
    SetOutline(false);
}

engine::SceneObject* CloneableObject::CheckIfCarriable() {
    if (!isCarriable) return nullptr;
    CheckedCarriableStatus = true;
    // Detection may call this every frame; the handle, cleared at the routine's end, keeps blinks
    // from overlapping.
    if (!CarriableIndicatorCoroutine) CarriableIndicatorCoroutine = StartRoutine(ShowCarriableIndicator());
    return &sceneObject();
}

engine::Routine CloneableObject::ShowCarriableIndicator() {
    // One blink is 0.25 s of waiting and 0.25 s of green, so repeats come about every half second.
    co_await wait;
    if (outline) outline->OutlineColor = CarriableIndicatorColor;
    SetOutline(true);
    co_await wait;
    SetOutline(false);
    if (outline) outline->OutlineColor = CloanableIndicatorColor;
    CarriableIndicatorCoroutine = {};
}

void CloneableObject::OnTapped() {
    engine::Log::Info("Object clicked");
    if (CheckedCarriableStatus) {
        OnCarriableObjectClicked.Raise(&sceneObject());
        engine::Log::Info("Carriable object clicked");
    }
    // Tested apart from the carry case, so one tap can raise both events, the carry one first.
    if (isHighlighted) OnObjectClicked.Raise(&sceneObject());
}

void CloneableObject::Addrigidbody() {
    sceneObject().AddComponent<engine::Rigidbody>()->isKinematic = true;
}

void CloneableObject::VisitFields(engine::FieldVisitor& v) {
    v.Field("isCarriable", isCarriable);
    v.Field("outline", outline);
}
