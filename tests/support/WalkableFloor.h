#pragma once

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"

namespace support {

// A square floor a metre thick, its top at y = 0, centred on the origin.
inline engine::BoxCollider* WalkableFloor(engine::World& world, float side, bool walkable = true) {
    engine::SceneObject* floor = world.CreateObject("floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    auto* ground = floor->AddComponent<engine::BoxCollider>();
    ground->size = {side, 1, side};
    ground->walkable = walkable;
    return ground;
}

} // namespace support
