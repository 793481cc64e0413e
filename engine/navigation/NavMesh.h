#pragma once

#include "engine/core/System.h"
#include "engine/core/Vector3.h"

#include <memory>
#include <string>

namespace engine {

class NavigationAgent;

// The navigation mesh of the loaded scene, built with Recast when the scene is built, and the
// crowd that moves its agents after the frame handlers.
//
// What is walked on: enabled static colliders (solid, no body on the object or a parent) marked
// `walkable`, where their surface is flat enough. Every other static solid collider is an
// obstacle, except those on objects that are agents themselves. Sized for people: 1.8 m tall,
// 0.35 m wide, climbing steps up to 0.4 m.
class NavMesh : public System {
public:
    explicit NavMesh(World& world);
    ~NavMesh() override;

    void SceneBuilt(World& world, Scene& scene) override;
    void SceneUnloaded(World& world) override;
    void FrameStep(World& world, float dt) override;

    // Where a build takes its mesh from: the scene's baked file when it is current and sound
    // (else the scene), or the scene alone, as a bake does.
    enum class Source { BakedWhenCurrent, Scene };
    // (Re)builds from the current objects and puts the enabled agents on it. Without anything
    // walkable it returns false, and the first agent that needs the mesh logs one error; agents
    // then stand still. A scene without agents needs no mesh and logs nothing.
    bool Build(Source source = Source::BakedWhenCurrent);
    bool built() const;
    // Why the last build made no mesh; empty after a good build.
    const std::string& buildProblem() const;
    // The nearest point of the mesh within maxDistance of position.
    bool SamplePosition(const Vector3& position, Vector3& hit, float maxDistance) const;
    // Plans a walk from the mesh near from towards to; end is where it stops: at to's nearest
    // mesh point, or else the point nearest to of all the mesh that the start connects to.
    // False when either point has no mesh near it.
    bool FindPath(const Vector3& from, const Vector3& to, Vector3& end) const;

    // A scene's baked mesh sits beside its file: scenes/Level.json has scenes/Level.navmesh.
    // Building uses the baked mesh when it was made from the same walkable geometry and build
    // settings, and builds anew (saying so once) when it was not.
    static std::string BakedPath(const std::string& scenePath);
    // Writes the mesh built last, with the hash of what it was built from. False (with the
    // reason in error) without a mesh or when the file cannot be written.
    bool SaveBaked(const std::string& path, std::string& error) const;
    // Whether the last build used the baked mesh.
    bool usedBaked() const;
    // Why the last build found the baked file damaged (and built from the scene); empty when
    // it was sound, stale or missing.
    const std::string& bakedDamage() const;

    // How many threads share out the crowd's per-agent work (1: the calling thread alone). The
    // default is as many as the process has CPUs, at most 8; agents move exactly the same on any
    // number. The browser's crowd always runs on one.
    void SetCrowdThreads(int threads);

    // For NavigationAgent.
    void Add(NavigationAgent& agent);
    void Remove(NavigationAgent& agent);
    bool RequestMove(NavigationAgent& agent);
    void Halt(NavigationAgent& agent);
    float RemainingDistance(const NavigationAgent& agent) const;
    Vector3 Velocity(const NavigationAgent& agent) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
