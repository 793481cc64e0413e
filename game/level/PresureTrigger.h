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
    std::vector<engine::Ref<engine::SceneObject>> ObjectsInTrigger;

    bool isSwitchPressed() const { return isPressed; }

    void OnZoneStay(engine::Collider& other) override;
    void OnZoneExit(engine::Collider& other) override;
    void VisitFields(engine::FieldVisitor& v) override;
    void VisitState(engine::FieldVisitor& v) override;

protected:
    void OnStart() override;

private:
    bool IsGuard(const engine::SceneObject& sceneObj) const;
    void DropDestroyed();
};
