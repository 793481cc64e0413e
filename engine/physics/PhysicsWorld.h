#pragma once

#include "engine/core/Camera.h"
#include "engine/core/System.h"
#include "engine/core/Vector3.h"
#include "engine/physics/RayHit.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;

// The Bullet world of one engine world. Each fixed step it moves colliders and kinematic bodies
// to their objects, steps the simulation, moves objects to their dynamic bodies, then reports
// contacts to every behaviour on both objects.
//
// Which pairs report: trigger and collision callbacks need a body on at least one side (the
// collider's own object or a parent). Trigger contact means real overlap (penetration), not
// touching bounding boxes. Collision enter is reported for solid contacts of a dynamic body.
// Exit is also reported when a collider inside is disabled, destroyed or deactivated, at that
// moment; behaviours on objects that are no longer active get nothing, and a scene being
// unloaded or a world closing reports nothing (their objects are all going).
//
// Queries see the poses of the last physics step and every collider enabled since.
class PhysicsWorld : public System {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    int priority() const override { return 0; }
    void SceneUnloaded(World& world) override;
    void WorldClosing(World& world) override;
    void FixedStep(World& world, float dt) override;

    Vector3 gravity() const;
    void SetGravity(const Vector3& g);
    // The 32x32 layer collision matrix; every pair collides by default.
    void SetLayerCollisionIgnored(int a, int b, bool ignore = true);
    bool LayerCollisionIgnored(int a, int b) const;
    bool queriesHitTriggers = true;

    bool Raycast(const Ray& ray, RayHit& hit, float maxDistance = 1e5f, std::uint32_t layerMask = kAllLayers,
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Sweeps a world-aligned box (triggers never count) and reports the first hit. A box that
    // already overlaps a collider at the start reports it at distance 0.
    bool BoxCast(const Vector3& center, const Vector3& halfExtents, const Vector3& direction, RayHit& hit,
                 float maxDistance = 1e5f, std::uint32_t layerMask = kAllLayers);
    // Every collider touching or inside the sphere, once each, in the order the colliders were created.
    std::vector<Collider*>
    OverlapSphere(const Vector3& center, float radius, std::uint32_t layerMask = kAllLayers,
                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The same into the caller's buffer, without allocating; returns how many were written.
    int CollidersInSphere(const Vector3& center, float radius, std::span<Collider*> results,
                          std::uint32_t layerMask = kAllLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Called by the components as they become active and inactive.
    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& rb);
    void Remove(Rigidbody& rb);

private:
    void OnSceneLoading(int buildIndex);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
