/*
 * Tracks which objects other than guards rest on the plate. The first one presses it and the last
 * one to leave releases it; both run the bound callbacks and play an animation. The list decides
 * when this happens, while isPressed keeps a press from repeating.
 */
#include "game/level/PresureTrigger.h"

#include "engine/animation/Animator.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "game/audio/SoundManager.h"

#include <algorithm>

using namespace engine;

void PresureTrigger::OnStart() {
    m_Animator = sceneObject().GetComponentInChildren<Animator>();
}

bool PresureTrigger::IsGuard(const SceneObject& sceneObj) const {
    return sceneObj.layer() == Layers::NameToLayer("Enemy");
}

// An object destroyed on the plate no longer holds it down, whether or not its exit came first.
void PresureTrigger::DropDestroyed() {
    if (std::erase_if(ObjectsInTrigger, [](const Ref<SceneObject>& r) { return !r; }) > 0)
        ObjectsInTrigger.shrink_to_fit();
}

void PresureTrigger::OnZoneStay(Collider& other) {
    SceneObject& sceneObj = other.sceneObject();
    if (IsGuard(sceneObj)) return;
    DropDestroyed();
    // Stay events repeat while an object rests here, so it is added only if not yet listed.
    auto listed = std::find(ObjectsInTrigger.begin(), ObjectsInTrigger.end(), &sceneObj);
    if (listed == ObjectsInTrigger.end()) {
        ObjectsInTrigger.emplace_back(&sceneObj);
        ObjectsInTrigger.shrink_to_fit();
    }
    // A crate presses the plate; a player joining makes the size 2 and changes nothing. If the
    // crate leaves, one entry remains and the plate stays down until the player goes too.
    if (ObjectsInTrigger.size() > 1 || isPressed) return;
    // Set before the callbacks run, so they already read the plate as pressed.
    isPressed = true;
    OnPressed.Invoke();
    if (m_Animator) m_Animator->Play("Down", -1, 0);
    Vexmo::SoundManager::SoundManager::PlaySound(Vexmo::SoundManager::SoundType::SwitchSound, 1);
}

void PresureTrigger::OnZoneExit(Collider& other) {
    SceneObject& sceneObj = other.sceneObject();
    if (IsGuard(sceneObj)) return;
    auto listed = std::find(ObjectsInTrigger.begin(), ObjectsInTrigger.end(), &sceneObj);
    if (listed != ObjectsInTrigger.end()) {
        ObjectsInTrigger.erase(listed);
        ObjectsInTrigger.shrink_to_fit();
    }
    // Destroyed objects are removed before the empty test, or a dead entry would keep the plate
    // down.
    DropDestroyed();
    if (!ObjectsInTrigger.empty()) return;
    isPressed = false;
    OnReleased.Invoke();
    if (m_Animator) m_Animator->Play("Up", -1, 0);
}

void PresureTrigger::VisitFields(FieldVisitor& v) {
    v.Field("OnPressed", OnPressed);
    v.Field("OnReleased", OnReleased);
}

void PresureTrigger::VisitState(engine::FieldVisitor& v) {
    v.Field("isPressed", isPressed);
}
