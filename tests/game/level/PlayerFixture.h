#pragma once

#include "LevelFixture.h"
#include "game/player/ShapeShifter.h"

// The same with the player: a shape-shifter on the player layer.
struct PlayerFixture : LevelFixture {
    engine::BoxCollider* playerCollider = nullptr;

    ShapeShifter* MakePlayer(engine::Vector3 at = {}) {
        playerCollider = Body("Player", eLayers::Player, at);
        return playerCollider->sceneObject().AddComponent<ShapeShifter>();
    }
};
