#pragma once

#include "engine/core/Engine.h"
#include "engine/media/Outline.h"

// A prop the player can turn into (lit while the player stands in a transformation zone) and,
// when carriable, pick up (it blinks green while in reach). Taps are reported by two events.
class CloneableObject : public engine::Behaviour {
public:
    bool isHighlighted = false;
    bool isCarriable = true;
    engine::Ref<engine::Outline> outline;
    engine::Color CloanableIndicatorColor;
    engine::Color CarriableIndicatorColor;
    engine::RoutineHandle CarriableIndicatorCoroutine;
    engine::WaitSeconds wait;
    // The carry detection has found this prop at least once; never cleared.
    bool CheckedCarriableStatus = false;

    void HighlightObject();
    void DisableHighlight();
    // This prop's object when it can be carried (starting a blink if none runs), else null.
    engine::SceneObject* CheckIfCarriable();
    void Addrigidbody();
    engine::Routine ShowCarriableIndicator();

    void OnTapped() override;
    bool answersTaps() const override { return true; }

    static inline engine::OwnedEvent<CloneableObject, engine::SceneObject*> OnObjectClicked;
    static inline engine::OwnedEvent<CloneableObject, engine::SceneObject*> OnCarriableObjectClicked;

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnStart() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void SetOutline(bool on);
};
