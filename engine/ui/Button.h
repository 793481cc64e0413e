#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/CallbackList.h"
#include "engine/core/SceneObject.h" // CallbackList holds handles to objects

namespace engine {

// A clickable widget. Clicks come from the UI system: queued clicks (headless input) and pointer
// presses over the button's rectangle. Only an interactable, active and enabled button reacts.
class Button : public Behaviour {
public:
    bool interactable = true;
    // Calls bound in the scene plus listeners added at run time.
    CallbackList onClick;

    // What a click does; by default it runs onClick. Widgets built on a button override it.
    virtual void OnPointerClick();
    // A click as the UI system makes it: ignored unless interactable, active and enabled.
    bool Click();

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnActivate() override;
};

} // namespace engine
