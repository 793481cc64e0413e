#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"

// A floor plate held down by anything but a guard; runs the callbacks bound in the scene.
class PresureTrigger : public engine::Behaviour {
public:
    bool isPressed = false;
    engine::CallbackList OnPressed;
    engine::CallbackList OnReleased;
    engine::Ref<engine::Animator> m_Animator;
    std::vector<engine::Ref<engine::GameObject>> ObjectsInTrigger;

    bool isSwitchPressed() const { return isPressed; }

    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void VisitFields(engine::FieldVisitor& v) override;
    void VisitState(engine::FieldVisitor& v) override;

protected:
    void Start() override;

private:
    bool IsGuard(const engine::GameObject& go) const;
    void DropDestroyed();
};
