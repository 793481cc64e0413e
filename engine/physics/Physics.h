/*
 * Forwards static calls to the PhysicsWorld of the current world, so game code needs no world at
 * hand. The world is looked up again at each call, so nothing is kept between calls.
 */
#pragma once

#include "engine/physics/PhysicsWorld.h"

namespace engine {

// The current world's physics, for game code.
class Physics {
public:
    static PhysicsWorld& world();

    static bool Raycast(const Ray& ray, RayHit& hit, float maxDistance = 1e5f,
                        std::uint32_t layerMask = kAllLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return world().Raycast(ray, hit, maxDistance, layerMask, triggers);
    }
    // Takes no trigger option, since PhysicsWorld::BoxCast leaves triggers out of both its start
    // test and its sweep.
    static bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction,
                        RayHit& hit, float maxDistance = 1e5f, std::uint32_t layerMask = kAllLayers) {
        return world().BoxCast(center, halfExtents, direction, hit, maxDistance, layerMask);
    }
    static std::vector<Collider*>
    OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask = kAllLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return world().OverlapSphere(center, radius, layerMask, triggers);
    }
    // Fills the caller's span instead of returning a vector. The result is the number written,
    // which is at most results.size().
    static int CollidersInSphere(const Vector3& center, float radius, std::span<Collider*> results,
                                 std::uint32_t layerMask = kAllLayers,
                                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) {
        return world().CollidersInSphere(center, radius, results, layerMask, triggers);
    }
    static void SetLayerCollisionIgnored(int a, int b, bool ignore = true) {
        world().SetLayerCollisionIgnored(a, b, ignore);
    }
};

} // namespace engine
