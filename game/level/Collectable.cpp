/*
 * Hands the item to an uncaptured player, then deactivates its object instead of destroying it,
 * since Door later looks through the player's collection.
 */
#include "game/level/Collectable.h"

#include "engine/physics/Collider.h"
#include "game/level/LevelLayers.h"
#include "game/player/ShapeShifter.h"

void Collectable::OnTriggerEnter(engine::Collider& other) {
    if (other.gameObject().layer() != LevelLayers::Player) return;
    auto* player = other.gameObject().GetComponent<ShapeShifter>();
    if (!player || player->IsCaptured) return;
    player->Collect(this);
    gameObject().SetActive(false);
}
