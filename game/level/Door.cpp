/*
 * Opens a door by spending one key from the touching player's collection. Contact with an open
 * door, a captured player or a player without a key changes nothing, so no key is lost.
 */
#include "game/level/Door.h"

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "game/audio/SoundManager.h"
#include "game/flow/eLayers.h"
#include "game/level/Key.h"
#include "game/player/ShapeShifter.h"

#include <typeinfo>

void Door::OnZoneEnter(engine::Collider& other) {
    if (isOpen || other.sceneObject().layer() != eLayers::Player) return;
    auto* player = other.sceneObject().GetComponent<ShapeShifter>();
    if (!player || player->IsCaptured) return;
    Collectable* key = nullptr;
    for (Collectable* c : player->Collectables()) {
        // Exactly a key: a subclass of Key does not open doors.
        if (c && typeid(*c) == typeid(Key)) {
            key = c;
            // Stops at the first key, so a player carrying two keeps the other for another door.
            break;
        }
    }
    if (!key) return;
    player->RemoveFromCollections(key);
    if (m_Animator) m_Animator->Play("Open", -1, 0);
    isOpen = true;
    Vexmo::SoundManager::SoundManager::PlaySound(Vexmo::SoundManager::SoundType::DoorUnlockSound, 1);
}

void Door::VisitFields(engine::FieldVisitor& v) {
    v.Field("m_Animator", m_Animator);
}

// The open flag is visited as state, apart from the configured animator.
void Door::VisitState(engine::FieldVisitor& v) {
    v.Field("isOpen", isOpen);
}
