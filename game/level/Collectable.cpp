/*
 * Hands the object to an uncaptured player and deactivates it rather than destroying it, because
 * doors inspect the collected object later.
 */
#include "game/level/Collectable.h"

#include "engine/physics/Collider.h"
#include "game/flow/eLayers.h"
#include "game/player/ShapeShifter.h"

void Collectable::OnZoneEnter(engine::Collider& other) {
    if (other.sceneObject().layer() != eLayers::Player) return;
    auto* player = other.sceneObject().GetComponent<ShapeShifter>();
    if (!player || player->IsCaptured) return;
    player->Collect(this);
    sceneObject().SetActive(false);
}
