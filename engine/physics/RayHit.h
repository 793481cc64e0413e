#pragma once

#include "engine/core/Vector3.h"

#include <cstdint>

namespace engine {

class Collider;
class SceneObject;

// Whether a query sees trigger colliders; UseGlobal follows PhysicsWorld::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

constexpr std::uint32_t kAllLayers = 0xffffffffu;

struct RayHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0;

    SceneObject* sceneObject() const;
};

} // namespace engine
