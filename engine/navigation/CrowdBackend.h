#pragma once

#include "engine/core/Vector3.h"
#include "engine/navigation/BakedNavMesh.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

struct WalkableGeometry;

// What NavMesh's agent logic needs of a mesh and its crowd: Recast and Detour natively
// (NavMeshDetour.cpp), the browser's Recast/Detour module through NavBridge.js (NavMeshBridge.cpp).
// Slots are crowd agent indices; polygons are the mesh's polygon references.
class CrowdBackend {
public:
    using Polygon = std::uint64_t; // 0: none

    // What the crowd is given for an agent.
    struct AgentParams {
        float radius, height, maxAcceleration, maxSpeed, collisionQueryRange, pathOptimizationRange,
            separationWeight;
    };
    enum class Target : std::uint8_t { None, Failed, Valid, Other };
    static constexpr int kMaxCorners = 4;
    // An agent as the last crowd update left it.
    struct AgentState {
        Vector3 position, velocity;
        Target target = Target::None;
        int corners = 0;
        bool lastCornerIsEnd = false; // the path's end is the last corner
        Vector3 corner[kMaxCorners];
    };
    static constexpr int kFull = -1, kOffMesh = -2;

    virtual ~CrowdBackend() = default;

    // The mesh, its query and a crowd of crowdSize from the level's geometry; "" on success,
    // else what failed ("the walkable colliders leave no room ...", "building the navigation
    // mesh failed at ...").
    virtual std::string Build(const WalkableGeometry& geo, const NavBuildSettings& settings,
                              std::uint64_t hash, int crowdSize) = 0;
    // The same from a baked mesh; false when the backend's Detour does not take it.
    virtual bool Load(BakedNavMesh& baked, std::uint64_t hash, int crowdSize) = 0;
    virtual void Clear() = 0;
    virtual bool ready() const = 0;

    // The nearest polygon within a few metres, and its nearest point; 0 when there is none.
    virtual Polygon Nearest(const Vector3& position, Vector3& at) const = 0;
    // Where a walk from `from` to `to` ends (see NavMesh::FindPath); false without a path.
    virtual bool FindPath(const Vector3& from, const Vector3& to, Vector3& end) const = 0;

    // A slot, or kFull / kOffMesh.
    virtual int AddAgent(const Vector3& at, const AgentParams& params) = 0;
    // A crowd of size takes over; every agent of `slots` (in order) is moved across where it
    // stands, moving as it moved, and its new slot written back. False when there is no memory.
    virtual bool Grow(int size, std::vector<int>& slots, const std::vector<AgentParams>& params) = 0;
    virtual void RemoveAgent(int slot) = 0;
    virtual void SetParams(int slot, const AgentParams& params) = 0;
    virtual bool RequestMove(int slot, Polygon polygon, const Vector3& at) = 0;
    // Drops the target and the velocities: stops at once.
    virtual void Halt(int slot) = 0;
    virtual void Step(float dt) = 0;
    virtual AgentState Agent(int slot) const = 0;

    virtual void SetThreads(int threads) = 0;
    virtual bool SaveBaked(const std::string& path, std::string& error) const = 0;

protected:
    // Both backends run Detour, which numbers its target states so (DT_CROWDAGENT_TARGET_*).
    static Target TargetOf(int detourState) {
        switch (detourState) {
        case 0:
            return Target::None;
        case 1:
            return Target::Failed;
        case 2:
            return Target::Valid;
        default:
            return Target::Other;
        }
    }
    // Recast's build settings into the backend's own config struct (rcConfig, the bridge's).
    template <class Config> static void CopySettings(const NavBuildSettings& s, Config& cfg) {
        auto set = [](auto& to, auto from) { to = static_cast<std::remove_reference_t<decltype(to)>>(from); };
        set(cfg.cs, s.cs);
        set(cfg.ch, s.ch);
        set(cfg.walkableSlopeAngle, s.walkableSlopeAngle);
        set(cfg.walkableHeight, s.walkableHeight);
        set(cfg.walkableClimb, s.walkableClimb);
        set(cfg.walkableRadius, s.walkableRadius);
        set(cfg.maxEdgeLen, s.maxEdgeLen);
        set(cfg.maxSimplificationError, s.maxSimplificationError);
        set(cfg.minRegionArea, s.minRegionArea);
        set(cfg.mergeRegionArea, s.mergeRegionArea);
        set(cfg.maxVertsPerPoly, s.maxVertsPerPoly);
        set(cfg.detailSampleDist, s.detailSampleDist);
        set(cfg.detailSampleMaxError, s.detailSampleMaxError);
        set(cfg.width, s.width);
        set(cfg.height, s.height);
        for (int i = 0; i < 3; ++i) {
            cfg.bmin[i] = s.bmin[i];
            cfg.bmax[i] = s.bmax[i];
        }
    }
    // An agent's parameters into the backend's own struct (dtCrowdAgentParams, the bridge's).
    template <class Params> static Params Convert(const AgentParams& a, float updateFlags) {
        Params p{};
        p.radius = a.radius;
        p.height = a.height;
        p.maxAcceleration = a.maxAcceleration;
        p.maxSpeed = a.maxSpeed;
        p.collisionQueryRange = a.collisionQueryRange;
        p.pathOptimizationRange = a.pathOptimizationRange;
        p.updateFlags = static_cast<decltype(p.updateFlags)>(updateFlags);
        p.separationWeight = a.separationWeight;
        return p;
    }
};

// The backend this build has.
std::unique_ptr<CrowdBackend> MakeCrowdBackend();

} // namespace engine
