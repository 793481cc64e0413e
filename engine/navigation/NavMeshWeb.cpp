// The browser build's navigation: the same mesh and crowd as the native build, with Recast and
// Detour running in the @recast-navigation/wasm module behind NavBridge.js.
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/navigation/BakedNavMesh.h"
#include "engine/navigation/NavBridge.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshState.h"
#include "engine/navigation/NavigationAgent.h"
#include "engine/navigation/WalkableGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

namespace {

// The crowd starts with room for every agent of the scene (at least this many) and doubles
// whenever one more joins.
constexpr int kMinCrowdSize = 256;
// Params clamps each radius to this, and both ways of making the mesh hand the same limit to the
// crowd, so the two must stay in step.
constexpr float kMaxAgentRadius = 2;
// Search box for Nearest, taller than it is wide: a position finds mesh further off in height than
// sideways.
constexpr float kSearchExtents[3] = {2, 4, 2};
// Detour's values, as the bridge hands them over.
constexpr int kTargetNone = 0, kTargetFailed = 1, kTargetValid = 2;
// Sums to 31, kept as a float because the bridge records carry their numbers as floats.
constexpr float kCrowdFlags =
    1 | 2 | 4 | 8 | 16; // anticipate turns, avoidance, separation, optimize vis/topo

// Words for the failure message of BuildMesh. kNavStepNoPolygons has no case because BuildMesh
// gives it a message of its own first, and 0 is success.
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

} // namespace

// An agent's slot_ is 0 or more only while it holds a place in the crowd. ready says that the
// bridge holds a mesh and crowd, so code that goes to the bridge checks one or the other first.
struct NavMesh::Impl : NavMeshState {
    explicit Impl(World& w) : NavMeshState(w) {}
    bool ready = false;

    // Slots belong to the crowd being dropped, so they are reset with it; a slot left over would
    // make Join skip the agent later. The agents list stays, which lets Ready join the same agents
    // to the next mesh.
    void Clear() {
        for (NavigationAgent* a : agents)
            a->slot_ = -1;
        if (ready) decoy_nav_clear();
        ready = false;
        floors.clear();
    }

    // Ranges scale with the clamped radius: 0.35 gives a query range of 4.2 and an optimization
    // range of 10.5. NoteApplied stores the raw fields, not the clamped ones, since Update
    // compares raw fields: a radius of 5 goes to the crowd as 2 but is noted as 5, so it does not
    // look changed every frame.
    NavBridgeAgent Params(NavigationAgent& a) const {
        NavBridgeAgent p{};
        p.radius = std::clamp(a.radius, 0.01f, kMaxAgentRadius);
        p.height = std::max(a.height, 0.01f);
        p.maxAcceleration = std::max(a.acceleration, 0.0f);
        p.maxSpeed = std::max(a.speed, 0.0f);
        p.collisionQueryRange = p.radius * 12;
        p.pathOptimizationRange = p.radius * 30;
        p.updateFlags = kCrowdFlags;
        p.separationWeight = 2;
        NoteApplied(a);
        return p;
    }

    // Returns the polygon reference, with the point on it in out. 0 means nothing was found, and
    // callers then leave out unread.
    unsigned Nearest(const Vector3& p, float out[3]) const {
        const float pos[3] = {p.x, p.y, p.z};
        return decoy_nav_nearest(pos, kSearchExtents, out);
    }

    // The bridge fills the record through a float pointer starting at npos, so whole numbers such
    // as targetState and ncorners arrive as floats and callers cast them back.
    NavBridgeAgentState State(int slot) const {
        NavBridgeAgentState s{};
        decoy_crowd_agent(slot, &s.npos[0]);
        return s;
    }

    // Does nothing for an agent that already has a slot, so Add and Ready may both call it for the
    // same one.
    void Join(NavigationAgent& a) {
        if (!ready) TellProblemOnce();
        if (!ready || a.slot_ >= 0) return;
        const Vector3 p = a.sceneObject().transform().position();
        float at[3];
        // -2 stands for no mesh near the agent, -1 for a full crowd. Only -1 is worth growing for,
        // and the two get different messages below.
        int slot = -2;
        if (Nearest(p, at) != 0) {
            const NavBridgeAgent params = Params(a);
            slot = decoy_crowd_add(at, &params.radius);
            // Growing changes the slots of the joined agents but not this one's params, so the
            // same record is offered again.
            if (slot == -1 && Grow()) slot = decoy_crowd_add(at, &params.radius);
        }
        if (slot == -1) {
            RefuseAgent(a, p, CrowdFull());
            return;
        }
        if (slot < 0) {
            RefuseAgent(a, p, kOffMesh);
            return;
        }
        a.slot_ = slot;
        a.arrived_ = false;
        // A destination set before the agent had a slot takes effect here. A stopped agent keeps
        // its destination until SetStopped(false) asks for the move.
        if (a.hasDestination_ && !a.stopped_) Move(a);
    }

    // A crowd twice the size, with every joined agent where it stands, moving as it moved and
    // walking on to its target.
    bool Grow() {
        // 256 becomes 512. crowdSize itself changes only after the bridge has agreed, so a refusal
        // leaves the old size and slots in force.
        const int size = crowdSize * 2;
        if (!decoy_crowd_grow_begin(size)) return false;
        // Taken before the loop, because the order comes from the old slots and the loop
        // overwrites them.
        const std::vector<NavigationAgent*> joined = JoinedInSlotOrder();
        for (NavigationAgent* a : joined) {
            const NavBridgeAgent params = Params(*a);
            // Reads the old slot and stores the new one in the same statement; after this the old
            // number is gone.
            a->slot_ = decoy_crowd_grow_move(a->slot_, &params.radius);
        }
        decoy_crowd_grow_end();
        crowdSize = size;
        // Targets are asked for again only once the move has ended and slots refer to the new
        // crowd. Agents that are stopped, have arrived or have no destination are left without a
        // request.
        for (NavigationAgent* a : joined) {
            if (a->slot_ < 0 || !a->hasDestination_ || a->stopped_ || a->arrived_) continue;
            float at[3];
            if (const unsigned ref = Nearest(a->meshTarget_, at)) decoy_crowd_request_move(a->slot_, ref, at);
        }
        return true;
    }

    // Detour's mesh from the baked tiles. A single tile is set up as dtNavMesh::init(data) does
    // it: the tile's own bounds and polygon count, from its header.
    bool LoadBaked(BakedNavMesh& baked) const {
        if (!baked.tiled) {
            const std::vector<unsigned char>& tile = baked.tiles[0];
            // Byte offsets into Detour's tile header. The size check covers the reads: bmin takes
            // bytes 72 to 83 and bmax 84 to 95, both inside the 100. memcpy is used because a byte
            // buffer promises no alignment for int or float.
            constexpr std::size_t kPolyCount = 24, kBmin = 72, kBmax = 84, kHeaderSize = 100;
            if (tile.size() < kHeaderSize) return false;
            float bmin[3], bmax[3];
            int polys = 0;
            std::memcpy(&polys, tile.data() + kPolyCount, sizeof polys);
            std::memcpy(bmin, tile.data() + kBmin, sizeof bmin);
            std::memcpy(bmax, tile.data() + kBmax, sizeof bmax);
            baked.params = {};
            std::copy_n(bmin, 3, baked.params.orig);
            // Detour measures a tile on the ground plane, so tileHeight is the extent along z, not
            // y.
            baked.params.tileWidth = bmax[0] - bmin[0];
            baked.params.tileHeight = bmax[2] - bmin[2];
            baked.params.maxTiles = 1;
            baked.params.maxPolys = polys;
        }
        // These pointers look into baked.tiles, so baked must stay unchanged until the load call
        // returns.
        std::vector<const unsigned char*> data;
        std::vector<int> sizes;
        for (const auto& tile : baked.tiles) {
            data.push_back(tile.data());
            sizes.push_back(static_cast<int>(tile.size()));
        }
        // Capacity and largest radius match what BuildMesh puts in its config, so a baked mesh and
        // a built one get the same crowd limits.
        const float crowd[3] = {static_cast<float>(crowdSize), kMaxAgentRadius, 1};
        return decoy_nav_load(&baked.params, data.data(), sizes.data(), static_cast<int>(data.size()),
                              crowd) == 0;
    }

    // Clearing the slot even when there was nothing to remove makes a second call harmless.
    void Leave(NavigationAgent& a) {
        if (ready && a.slot_ >= 0) decoy_crowd_remove(a.slot_);
        a.slot_ = -1;
    }

    // False means no slot, no mesh near the destination, or a refused request. destination_ is
    // kept in each case.
    bool Move(NavigationAgent& a) {
        if (a.slot_ < 0) return false;
        float at[3];
        const unsigned ref = Nearest(a.destination_, at);
        if (ref == 0) return false;
        const Vector3 target{at[0], at[1], at[2]};
        // Game code sets the same destination every frame; replanning each time would stall the agent.
        const int state = static_cast<int>(State(a.slot_).targetState);
        // An arrived agent was halted by Update and has no live request, yet it counts as going:
        // the same destination again must not set it walking.
        const bool going = a.arrived_ || (state != kTargetNone && state != kTargetFailed);
        // Compares points on the mesh, not raw destinations. A target shifted by 0.0005 keeps the
        // current path; one shifted by 0.01 is planned anew.
        if (!a.stopped_ && going && Vector3::Distance(target, a.meshTarget_) < 1e-3f) return true;
        a.arrived_ = false;
        a.meshTarget_ = target;
        // A stopped agent only stores the target and reports success; the request is made when it
        // resumes.
        return a.stopped_ || decoy_crowd_request_move(a.slot_, ref, at) != 0;
    }

    void Halt(NavigationAgent& a) {
        if (a.slot_ >= 0) decoy_crowd_halt(a.slot_);
    }

    // Without a slot this is the straight line to the raw destination. In the crowd it follows the
    // path corners while a valid target is being walked to, and otherwise is the straight line to
    // meshTarget_.
    float Remaining(const NavigationAgent& a) const {
        if (!a.hasDestination_) return 0;
        if (a.slot_ < 0) return Vector3::Distance(a.sceneObject().transform().position(), a.destination_);
        const NavBridgeAgentState s = State(a.slot_);
        Vector3 from{s.npos[0], s.npos[1], s.npos[2]};
        const bool moving = static_cast<int>(s.targetState) == kTargetValid;
        if (!moving || a.arrived_) return Vector3::Distance(from, a.meshTarget_);
        const int n = static_cast<int>(s.ncorners);
        float d = 0;
        for (int i = 0; i < n; ++i) {
            const Vector3 c{s.corners[i * 3], s.corners[i * 3 + 1], s.corners[i * 3 + 2]};
            d += Vector3::Distance(from, c);
            from = c;
        }
        // The corners may end before the target, and the rest is then added as a straight line.
        // From (0,0,0) with one corner at (3,0,0) and the target at (3,0,4), the result is 3 + 4 =
        // 7.
        if (n == 0 || s.lastCornerIsEnd == 0) d += Vector3::Distance(from, a.meshTarget_);
        return d;
    }

    // Tries the baked file first and builds from the collected triangles when that gives no mesh.
    // The old mesh is cleared before anything can fail, so a failed build leaves none.
    bool BuildMesh() {
        Clear();
        Begin();
        WalkableGeometry geo;
        geo.Collect(world);
        if (geo.floors.empty())
            return Fail("the scene has nothing to walk on (no enabled static collider marked walkable)");
        const NavBuildSettings settings = NavBuildSettings::For(geo);
        // Every agent of the scene, enabled or not, has a place from the start.
        crowdSize = std::max(kMinCrowdSize, static_cast<int>(world.FindAll<NavigationAgent>(true).size()));
        // Passed to Load so that a file baked from other geometry or settings is reported as stale
        // instead of used.
        const std::uint64_t hash = settings.Hash(geo);
        const std::string& scenePath = world.activeScene().path();
        // A scene without a path has no baked file to look for and goes straight to building.
        const std::string bakedPath = scenePath.empty() ? std::string() : BakedPath(scenePath);
        BakedNavMesh baked;
        const BakedNavMesh::Read read =
            bakedPath.empty() ? BakedNavMesh::Read::Missing : baked.Load(bakedPath, hash);
        if (read == BakedNavMesh::Read::Loaded && LoadBaked(baked)) {
            usedBaked = true;
            return Ready(geo);
        }
        if (read == BakedNavMesh::Read::Stale)
            Log::Info("navigation: " + bakedPath +
                      " was baked from other geometry or settings; building the navigation mesh");
        else if (read == BakedNavMesh::Read::Loaded)
            Log::Info("navigation: " + bakedPath +
                      " does not load in the browser's Detour; building the navigation mesh");
        NavBridgeConfig cfg{};
        cfg.cs = settings.cs;
        cfg.ch = settings.ch;
        cfg.walkableSlopeAngle = settings.walkableSlopeAngle;
        cfg.walkableHeight = static_cast<float>(settings.walkableHeight);
        cfg.walkableClimb = static_cast<float>(settings.walkableClimb);
        cfg.walkableRadius = static_cast<float>(settings.walkableRadius);
        cfg.maxEdgeLen = static_cast<float>(settings.maxEdgeLen);
        cfg.maxSimplificationError = settings.maxSimplificationError;
        cfg.minRegionArea = static_cast<float>(settings.minRegionArea);
        cfg.mergeRegionArea = static_cast<float>(settings.mergeRegionArea);
        cfg.maxVertsPerPoly = static_cast<float>(settings.maxVertsPerPoly);
        cfg.detailSampleDist = settings.detailSampleDist;
        cfg.detailSampleMaxError = settings.detailSampleMaxError;
        cfg.agentHeight = NavBuildSettings::kAgentHeight;
        cfg.agentRadius = NavBuildSettings::kAgentRadius;
        cfg.agentClimb = NavBuildSettings::kAgentClimb;
        cfg.maxAgents = static_cast<float>(crowdSize);
        cfg.maxAgentRadius = kMaxAgentRadius;
        cfg.walkFlag = 1;
        std::copy_n(settings.bmin, 3, cfg.bmin);
        std::copy_n(settings.bmax, 3, cfg.bmax);
        cfg.width = static_cast<float>(settings.width);
        cfg.height = static_cast<float>(settings.height);
        const int nverts = static_cast<int>(geo.verts.size() / 3);
        // The config goes over as a float pointer starting at cs, which is why the whole-number
        // settings are cast above. Each triangle has one area id, so the size of areas is the
        // triangle count.
        const int step = decoy_nav_build(geo.verts.data(), nverts, geo.tris.data(), geo.areas.data(),
                                         static_cast<int>(geo.areas.size()), &cfg.cs);
        if (step == kNavStepNoPolygons)
            return Fail("the walkable colliders leave no room for an agent (too small or covered)");
        if (step != 0) return Fail(std::string("building the navigation mesh failed at ") + StepName(step));
        return Ready(geo);
    }

    // ready must be set before the loop, since Join turns agents away without it. The floors are
    // moved out of geo, which has none afterwards.
    bool Ready(WalkableGeometry& geo) {
        ready = true;
        floors = std::move(geo.floors);
        for (NavigationAgent* a : agents)
            Join(*a);
        return true;
    }
};

NavMesh::NavMesh(World& world) : impl_(std::make_unique<Impl>(world)) {}
// Clear writes to each agent still listed, so those agents must be alive at this point.
NavMesh::~NavMesh() {
    impl_->Clear();
}

void NavMesh::SceneBuilt(World&, Scene&) {
    Build();
}
// Resetting attempted lets the next Add build a mesh even if SceneBuilt has not run by then.
void NavMesh::SceneUnloaded(World&) {
    impl_->Clear();
    impl_->attempted = false;
}

bool NavMesh::Build() {
    return impl_->BuildMesh();
}
bool NavMesh::built() const {
    return impl_->ready;
}

// Empty after a successful build, because Begin clears the reason and only Fail sets it.
const std::string& NavMesh::buildProblem() const {
    return impl_->reason;
}

// Level checks and baking run natively.
bool NavMesh::FindPath(const Vector3&, const Vector3&, Vector3&) const {
    return false;
}

// Swaps the extension only: levels/one.scene gives levels/one.navmesh.
std::string NavMesh::BakedPath(const std::string& scenePath) {
    return std::filesystem::path(scenePath).replace_extension(".navmesh").string();
}

bool NavMesh::SaveBaked(const std::string& path, std::string& error) const {
    error = path + ": the browser build does not bake navigation meshes";
    return false;
}

bool NavMesh::usedBaked() const {
    return impl_->usedBaked;
}

// The page has no threads to give the crowd.
void NavMesh::SetCrowdThreads(int) {}

// hit is written even when the point is too far and the result is false. A large maxDistance does
// not widen the search, which stays within kSearchExtents.
bool NavMesh::SamplePosition(const Vector3& position, Vector3& hit, float maxDistance) const {
    if (!impl_->ready) return false;
    float at[3];
    if (impl_->Nearest(position, at) == 0) return false;
    hit = {at[0], at[1], at[2]};
    return Vector3::Distance(hit, position) <= maxDistance;
}

// Runs in a fixed order: changed fields go to the crowd, the crowd steps, then the results are
// written to the transforms. Agents without a slot are skipped and keep their place.
void NavMesh::Update(World&, float dt) {
    Impl& m = *impl_;
    if (!m.ready) return;
    for (NavigationAgent* a : m.agents) {
        if (a->slot_ < 0) continue;
        if (a->speed != a->appliedSpeed_ || a->acceleration != a->appliedAcceleration_ ||
            a->radius != a->appliedRadius_ || a->height != a->appliedHeight_) {
            const NavBridgeAgent p = m.Params(*a);
            decoy_crowd_update_params(a->slot_, &p.radius);
        }
    }
    decoy_crowd_update(dt);
    for (NavigationAgent* a : m.agents) {
        if (a->slot_ < 0) continue;
        const NavBridgeAgentState s = m.State(a->slot_);
        Transform& t = a->sceneObject().transform();
        t.SetPosition({s.npos[0], m.FloorHeight(s.npos[0], s.npos[2], s.npos[1]), s.npos[2]});
        // Height is dropped so that agents stay upright on slopes. The limit is on the squared
        // speed, so below 0.01 units per second the agent keeps its facing instead of turning
        // after jitter.
        const Vector3 flat{s.vel[0], 0, s.vel[2]};
        if (a->updateRotation && flat.sqrMagnitude() > 1e-4f)
            t.SetRotation(Quaternion::RotateTowards(t.rotation(), Quaternion::LookRotation(flat),
                                                    a->angularSpeed * dt));
        // The floor of 0.01 lets an agent with stoppingDistance 0 arrive without hitting the
        // target exactly. arrived_ then keeps this from running again until Move takes a new
        // target.
        if (!a->stopped_ && !a->arrived_ && a->hasDestination_ &&
            static_cast<int>(s.targetState) == kTargetValid &&
            m.Remaining(*a) <= std::max(a->stoppingDistance, 0.01f)) {
            m.Halt(*a);
            a->arrived_ = true;
        }
    }
}

// The agent is listed before the build, so a successful BuildMesh joins it through Ready and the
// Join below finds it done. After a failed build, that Join reports the problem.
void NavMesh::Add(NavigationAgent& agent) {
    if (std::find(impl_->agents.begin(), impl_->agents.end(), &agent) == impl_->agents.end())
        impl_->agents.push_back(&agent);
    if (!impl_->attempted) impl_->BuildMesh();
    impl_->Join(agent);
}

void NavMesh::Remove(NavigationAgent& agent) {
    impl_->Leave(agent);
    std::erase(impl_->agents, &agent);
}

bool NavMesh::RequestMove(NavigationAgent& agent) {
    return impl_->Move(agent);
}
void NavMesh::Halt(NavigationAgent& agent) {
    impl_->Halt(agent);
}
float NavMesh::RemainingDistance(const NavigationAgent& agent) const {
    return impl_->Remaining(agent);
}

// Zero for an agent outside the crowd.
Vector3 NavMesh::Velocity(const NavigationAgent& agent) const {
    if (!impl_->ready || agent.slot_ < 0) return {};
    const NavBridgeAgentState s = impl_->State(agent.slot_);
    return {s.vel[0], s.vel[1], s.vel[2]};
}

} // namespace engine
