// The browser build's navigation backend: the same mesh and crowd as the native one, with
// Recast and Detour running in the @recast-navigation/wasm module behind NavBridge.js.
#include "engine/navigation/BakedNavMesh.h"
#include "engine/navigation/BakedTileCheck.h"
#include "engine/navigation/CrowdBackend.h"
#include "engine/navigation/NavBridge.h"
#include "engine/navigation/WalkableGeometry.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace engine {

namespace {

// Runs navigation meshes and crowds by passing plain arrays of numbers to the decoy_nav_* and
// decoy_crowd_* functions, so Recast's own types do not appear here. Build and Load first drop the
// earlier mesh, and ready_ records whether one was made since. Agents go by the slot numbers the
// bridge hands back, which Grow may change. Step moves the crowd, and Agent then copies one
// agent's state out into an AgentState.
constexpr float kMaxAgentRadius = 2;
constexpr float kSearchExtents[3] = {2, 4, 2};
// Adds up to 31, the same five update flags the native backend sets by name. It is a float because
// the agent settings cross the bridge as floats.
constexpr float kCrowdFlags =
    1 | 2 | 4 | 8 | 16; // anticipate turns, avoidance, separation, optimize vis/topo

// Completes the message "building the navigation mesh failed at ...". kNavStepNoPolygons has no
// case because Build answers it with its own message first.
const char* StepName(int step) {
    switch (step) {
    case kNavStepHeightfield:
        return "the heightfield";
    case kNavStepRasterize:
        return "rasterizing";
    case kNavStepCompact:
        return "the compact heightfield";
    case kNavStepErode:
        return "eroding";
    case kNavStepRegions:
        return "regions";
    case kNavStepContours:
        return "contours";
    case kNavStepPolygons:
        return "polygons";
    case kNavStepDetail:
        return "the detail mesh";
    case kNavStepDetour:
        return "the Detour mesh";
    case kNavStepCrowd:
        return "the query and crowd";
    case kNavStepNoModule:
        return "loading Recast (the page has no recast-navigation module)";
    default:
        return "an unknown step";
    }
}

class BridgeCrowdBackend final : public CrowdBackend {
public:
    ~BridgeCrowdBackend() override { Clear(); }

    // Returns an empty string on success, else the reason. The unnamed hash is unused because this
    // backend writes no baked file to store it in.
    std::string Build(const WalkableGeometry& geo, const NavBuildSettings& settings, std::uint64_t,
                      int crowdSize) override {
        Clear();
        NavBridgeConfig cfg{};
        CopySettings(settings, cfg);
        cfg.agentHeight = NavBuildSettings::kAgentHeight;
        cfg.agentRadius = NavBuildSettings::kAgentRadius;
        cfg.agentClimb = NavBuildSettings::kAgentClimb;
        cfg.maxAgents = static_cast<float>(crowdSize);
        cfg.maxAgentRadius = kMaxAgentRadius;
        cfg.walkFlag = 1;
        const int nverts = static_cast<int>(geo.verts.size() / 3);
        // The bridge gets the address of cs and finds the other settings by their position after
        // it, so the field order of NavBridgeConfig is part of the contract. Vertices are three
        // floats apiece, and there is one area per triangle, which makes areas.size() the triangle
        // count.
        const int step = decoy_nav_build(geo.verts.data(), nverts, geo.tris.data(), geo.areas.data(),
                                         static_cast<int>(geo.areas.size()), &cfg.cs);
        // Tested before the general failure, since a level without room for an agent is a matter
        // of its colliders and not of a broken step.
        if (step == kNavStepNoPolygons)
            return "the walkable colliders leave no room for an agent (too small or covered)";
        if (step != 0) return std::string("building the navigation mesh failed at ") + StepName(step);
        ready_ = true;
        return "";
    }

    // Detour's mesh from the baked tiles. A single tile is set up as dtNavMesh::init(data) does
    // it: the tile's own bounds and polygon count, from its header.
    bool Load(BakedNavMesh& baked, std::uint64_t, int crowdSize) override {
        Clear();
        if (!baked.tiled) {
            const std::vector<unsigned char>& tile = baked.tiles[0];
            const BakedTileHeader header = ReadBakedTileHeader(tile);
            // Writes into the caller's mesh: a lone tile gets its grid here. With bounds from x =
            // -10 to 30, orig[0] becomes -10 and tileWidth 40.
            baked.params = {};
            std::copy_n(header.bmin, 3, baked.params.orig);
            baked.params.tileWidth = header.bmax[0] - header.bmin[0];
            baked.params.tileHeight = header.bmax[2] - header.bmin[2];
            baked.params.maxTiles = 1;
            baked.params.maxPolys = header.polyCount;
        }
        // These pointers borrow from baked.tiles, which must stay unchanged until the load call
        // returns.
        std::vector<const unsigned char*> data;
        std::vector<int> sizes;
        for (const auto& tile : baked.tiles) {
            data.push_back(tile.data());
            sizes.push_back(static_cast<int>(tile.size()));
        }
        // The same three values that Build passes as maxAgents, maxAgentRadius and walkFlag.
        const float crowd[3] = {static_cast<float>(crowdSize), kMaxAgentRadius, 1};
        ready_ = decoy_nav_load(&baked.params, data.data(), sizes.data(), static_cast<int>(data.size()),
                                crowd) == 0;
        return ready_;
    }

    void Clear() override {
        if (ready_) decoy_nav_clear();
        ready_ = false;
    }
    bool ready() const override { return ready_; }

    Polygon Nearest(const Vector3& p, Vector3& at) const override {
        const float pos[3] = {p.x, p.y, p.z};
        float out[3];
        const unsigned ref = decoy_nav_nearest(pos, kSearchExtents, out);
        // Leaves at untouched when no polygon was found, so callers must test the returned
        // reference for 0 first.
        if (ref != 0) at = {out[0], out[1], out[2]};
        return ref;
    }

    // Level checks and baking run natively.
    bool FindPath(const Vector3&, const Vector3&, Vector3&) const override { return false; }

    int AddAgent(const Vector3& at, const AgentParams& params) override {
        const float pos[3] = {at.x, at.y, at.z};
        const NavBridgeAgent p = Bridge(params);
        return decoy_crowd_add(pos, &p.radius); // -1 full, -2 off the mesh, as kFull and kOffMesh
    }

    // Moves the agents to a larger crowd between a begin and an end call. slots and params run in
    // parallel, and each old slot number is overwritten by its new one. If the begin call fails,
    // slots stays as it was.
    bool Grow(int size, std::vector<int>& slots, const std::vector<AgentParams>& params) override {
        if (!decoy_crowd_grow_begin(size)) return false;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const NavBridgeAgent p = Bridge(params[i]);
            slots[i] = decoy_crowd_grow_move(slots[i], &p.radius);
        }
        decoy_crowd_grow_end();
        return true;
    }

    void RemoveAgent(int slot) override { decoy_crowd_remove(slot); }
    void SetParams(int slot, const AgentParams& params) override {
        const NavBridgeAgent p = Bridge(params);
        decoy_crowd_update_params(slot, &p.radius);
    }
    bool RequestMove(int slot, Polygon polygon, const Vector3& at) override {
        const float pos[3] = {at.x, at.y, at.z};
        return decoy_crowd_request_move(slot, static_cast<unsigned>(polygon), pos) != 0;
    }
    void Halt(int slot) override { decoy_crowd_halt(slot); }
    void Step(float dt) override { decoy_crowd_update(dt); }

    AgentState Agent(int slot) const override {
        NavBridgeAgentState b{};
        decoy_crowd_agent(slot, &b.npos[0]);
        AgentState s;
        s.position = {b.npos[0], b.npos[1], b.npos[2]};
        s.velocity = {b.vel[0], b.vel[1], b.vel[2]};
        s.target = TargetOf(static_cast<int>(b.targetState));
        static_assert(kMaxCorners == kNavMaxCorners);
        // The count arrives as a float; clamping it keeps the loop below inside both corner
        // arrays, whose equal length the assertion guarantees. Corner 2, for example, is read from
        // floats 6, 7 and 8.
        s.corners = std::clamp(static_cast<int>(b.ncorners), 0, kMaxCorners);
        for (int i = 0; i < s.corners; ++i)
            s.corner[i] = {b.corners[i * 3], b.corners[i * 3 + 1], b.corners[i * 3 + 2]};
        s.lastCornerIsEnd = b.lastCornerIsEnd != 0;
        return s;
    }

    // The page has no threads to give the crowd.
    void SetThreads(int) override {}

    bool SaveBaked(const std::string& path, std::string& error) const override {
        error = path + ": the browser build does not bake navigation meshes";
        return false;
    }

private:
    static NavBridgeAgent Bridge(const AgentParams& a) { return Convert<NavBridgeAgent>(a, kCrowdFlags); }

    // True from a successful Build or Load until the next Clear; it also keeps Clear from calling
    // the bridge when there is nothing to drop.
    bool ready_ = false;
};

} // namespace

// The native backend defines this same function, so a program links one of the two files.
std::unique_ptr<CrowdBackend> MakeCrowdBackend() {
    return std::make_unique<BridgeCrowdBackend>();
}

} // namespace engine
