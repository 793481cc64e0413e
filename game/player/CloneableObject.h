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
    engine::WaitForSeconds wait;
    // The carry detection has found this prop at least once; never cleared.
    bool CheckedCarriableStatus = false;

    void HighlightObject();
    void DisableHighlight();
    // This prop's object when it can be carried (starting a blink if none runs), else null.
    engine::GameObject* CheckIfCarriable();
    void Addrigidbody();
    engine::Routine ShowCarriableIndicator();

    void OnMouseDown() override;

    template <class T> static void SubscribeOnObjectClicked(T* o, void (T::*m)(engine::GameObject*)) {
        OnObjectClicked.Subscribe(o, m);
    }
    template <class T> static void UnsubscribeOnObjectClicked(T* o, void (T::*m)(engine::GameObject*)) {
        OnObjectClicked.Unsubscribe(o, m);
    }
    template <class T>
    static void SubscribeOnCarriableObjectClicked(T* o, void (T::*m)(engine::GameObject*)) {
        OnCarriableObjectClicked.Subscribe(o, m);
    }
    template <class T>
    static void UnsubscribeOnCarriableObjectClicked(T* o, void (T::*m)(engine::GameObject*)) {
        OnCarriableObjectClicked.Unsubscribe(o, m);
    }

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetOutline(bool on);

    static inline engine::Event<engine::GameObject*> OnObjectClicked;
    static inline engine::Event<engine::GameObject*> OnCarriableObjectClicked;
};
