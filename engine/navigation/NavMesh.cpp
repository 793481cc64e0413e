// The agent logic of navigation, the same in every build: joining, moving, arriving, growing
// the crowd, the baked mesh or a new one. The mesh and the crowd themselves are the backend's
// (CrowdBackend.h).
#include "engine/navigation/NavMesh.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/navigation/BakedNavMesh.h"
#include "engine/navigation/CrowdBackend.h"
#include "engine/navigation/NavMeshState.h"
#include "engine/navigation/NavigationAgent.h"
#include "engine/navigation/WalkableGeometry.h"

#include <algorithm>
#include <filesystem>

namespace engine {

namespace {

// The crowd starts with room for every agent of the scene (at least this many) and doubles
// whenever one more joins.
constexpr int kMinCrowdSize = 256;
constexpr float kMaxAgentRadius = 2;

using Target = CrowdBackend::Target;

} // namespace

// Ties the listed agents to the backend's crowd. An agent's slot_ is its index in the current
// crowd, or -1 while it has none, so whatever replaces or empties the crowd must also rewrite
// every slot_.
struct NavMesh::Impl : NavMeshState {
    explicit Impl(World& w) : NavMeshState(w), crowd(MakeCrowdBackend()) {}
    std::unique_ptr<CrowdBackend> crowd;

    // Agents lose their slots but stay in the list, which is how Ready can join them all again
    // after a rebuild.
    void Clear() {
        for (NavigationAgent* a : agents)
            a->slot_ = -1;
        crowd->Clear();
        floors.clear();
    }

    // Clamps what the game set on the component, so a zero or negative radius or height still
    // gives Detour a body of at least 0.01.
    CrowdBackend::AgentParams Params(NavigationAgent& a) const {
        CrowdBackend::AgentParams p{};
        p.radius = std::clamp(a.radius, 0.01f, kMaxAgentRadius);
        p.height = std::max(a.height, 0.01f);
        p.maxAcceleration = std::max(a.acceleration, 0.0f);
        p.maxSpeed = std::max(a.speed, 0.0f);
        // Both ranges scale with the clamped radius: 0.5 gives 6 and 15, and the largest radius,
        // 2, gives 24 and 60.
        p.collisionQueryRange = p.radius * 12;
        p.pathOptimizationRange = p.radius * 30;
        p.separationWeight = 2;
        NoteApplied(a);
        return p;
    }

    // Does nothing for an agent that already has a slot, so Ready and Add may both call it for the
    // same one. The agent enters the crowd at the nearest point of the mesh, not exactly where its
    // transform stands.
    void Join(NavigationAgent& a) {
        if (!crowd->ready()) TellProblemOnce();
        if (!crowd->ready() || a.slot_ >= 0) return;
        const Vector3 p = a.sceneObject().transform().position();
        Vector3 at;
        // Stays like this when no polygon is near, so that case ends in the same refusal as a
        // crowd that finds the point off the mesh.
        int slot = CrowdBackend::kOffMesh;
        if (crowd->Nearest(p, at) != 0) {
            const CrowdBackend::AgentParams params = Params(a);
            slot = crowd->AddAgent(at, params);
            // One retry after growing. If Grow fails, slot is still kFull and the agent is refused
            // below.
            if (slot == CrowdBackend::kFull && Grow()) slot = crowd->AddAgent(at, params);
        }
        // Tested before the general slot < 0, which kFull would match too.
        if (slot == CrowdBackend::kFull) {
            RefuseAgent(a, p, CrowdFull());
            return;
        }
        if (slot < 0) {
            RefuseAgent(a, p, kOffMesh);
            return;
        }
        a.slot_ = slot;
        // Must be cleared before Move: an agent still marked as arrived at the same target would
        // make Move return early, and the new crowd agent would never get a request.
        a.arrived_ = false;
        if (a.hasDestination_ && !a.stopped_) Move(a);
    }

    // A crowd twice the size, with every joined agent where it stands, moving as it moved and
    // walking on to its target.
    bool Grow() {
        // slots and params run parallel to this list, and the backend writes the new slots back in
        // the same order.
        const std::vector<NavigationAgent*> joined = JoinedInSlotOrder();
        std::vector<int> slots;
        std::vector<CrowdBackend::AgentParams> params;
        for (NavigationAgent* a : joined) {
            slots.push_back(a->slot_);
            params.push_back(Params(*a));
        }
        // On failure neither crowdSize nor any slot_ has been touched here.
        if (!crowd->Grow(crowdSize * 2, slots, params)) return false;
        crowdSize *= 2;
        for (std::size_t i = 0; i < joined.size(); ++i)
            joined[i]->slot_ = slots[i];
        for (NavigationAgent* a : joined) {
            // Stopped and arrived agents are meant to stand still, so they get no new request.
            if (a->slot_ < 0 || !a->hasDestination_ || a->stopped_ || a->arrived_) continue;
            Vector3 at;
            if (const auto polygon = crowd->Nearest(a->meshTarget_, at))
                crowd->RequestMove(a->slot_, polygon, at);
        }
        return true;
    }

    void Leave(NavigationAgent& a) {
        if (crowd->ready() && a.slot_ >= 0) crowd->RemoveAgent(a.slot_);
        a.slot_ = -1;
    }

    // False when the agent has no slot, no polygon lies near the destination, or the crowd refuses
    // the request.
    bool Move(NavigationAgent& a) {
        if (a.slot_ < 0) return false;
        Vector3 target;
        const auto polygon = crowd->Nearest(a.destination_, target);
        if (polygon == 0) return false;
        // Game code sets the same destination every frame; replanning each time would stall the agent.
        const Target state = crowd->Agent(a.slot_).target;
        // Arriving halts the agent, which drops its crowd target, so the state alone would look
        // idle and the same destination, set again, would start it walking once more.
        const bool going = a.arrived_ || (state != Target::None && state != Target::Failed);
        // Compares points on the mesh, so two destinations with the same nearest point count as
        // one.
        if (!a.stopped_ && going && Vector3::Distance(target, a.meshTarget_) < 1e-3f) return true;
        a.arrived_ = false;
        a.meshTarget_ = target;
        // A stopped agent keeps the destination for when it resumes.
        return a.stopped_ || crowd->RequestMove(a.slot_, polygon, target);
    }

    void Halt(NavigationAgent& a) {
        if (a.slot_ >= 0) crowd->Halt(a.slot_);
    }

    // Zero without a destination, and the straight line to it while the agent is outside the
    // crowd.
    float Remaining(const NavigationAgent& a) const {
        if (!a.hasDestination_) return 0;
        if (a.slot_ < 0) return Vector3::Distance(a.sceneObject().transform().position(), a.destination_);
        return Remaining(a, crowd->Agent(a.slot_));
    }
    float Remaining(const NavigationAgent& a, const CrowdBackend::AgentState& s) const {
        Vector3 from = s.position;
        // Without a valid path the corners say nothing about the way to the target, so the
        // straight line stands in.
        if (s.target != Target::Valid || a.arrived_) return Vector3::Distance(from, a.meshTarget_);
        float d = 0;
        // From (0,0,0) with corners (3,0,0) and (3,0,4), the sum is 3 + 4 = 7.
        for (int i = 0; i < s.corners; ++i) {
            d += Vector3::Distance(from, s.corner[i]);
            from = s.corner[i];
        }
        // The corners cover only the next stretch of a long path. The rest is taken as a straight
        // line, so a winding path can come out too short.
        if (s.corners == 0 || !s.lastCornerIsEnd) d += Vector3::Distance(from, a.meshTarget_);
        return d;
    }

    // The old crowd is cleared before anything can fail, so a failed build leaves agents without
    // slots rather than with stale ones.
    bool BuildMesh(Source source) {
        Clear();
        Begin();
        WalkableGeometry geo;
        geo.Collect(world);
        if (geo.floors.empty())
            return Fail("the scene has nothing to walk on (no enabled static collider marked walkable)");
        const NavBuildSettings settings = NavBuildSettings::For(geo);
        // Every agent of the scene, enabled or not, has a place from the start.
        crowdSize = std::max(kMinCrowdSize, static_cast<int>(world.FindAll<NavigationAgent>(true).size()));
        const std::uint64_t hash = settings.Hash(geo);
        const std::string& scenePath = world.activeScene().path();
        const std::string bakedPath = scenePath.empty() ? std::string() : BakedPath(scenePath);
        BakedNavMesh baked;
        std::string why;
        const BakedNavMesh::Read read = bakedPath.empty() || source == Source::Scene
                                            ? BakedNavMesh::Read::Missing
                                            : baked.Load(bakedPath, hash, why);
        if (TakeBaked(read, bakedPath, why)) {
            // A refusal here is not final: control falls through to the build from the scene's
            // geometry.
            if (crowd->Load(baked, hash, crowdSize)) {
                usedBaked = true;
                return Ready(geo);
            }
            Log::Info("navigation: " + bakedPath + " does not load in Detour; building the navigation mesh");
        }
        if (std::string failed = crowd->Build(geo, settings, hash, crowdSize); !failed.empty())
            return Fail(std::move(failed));
        return Ready(geo);
    }

    // Takes the floors out of geo, so callers must be done with it. Joining also sends agents that
    // had a destination on their way again.
    bool Ready(WalkableGeometry& geo) {
        floors = std::move(geo.floors);
        for (NavigationAgent* a : agents)
            Join(*a);
        return true;
    }
};

NavMesh::NavMesh(World& world) : impl_(std::make_unique<Impl>(world)) {}
NavMesh::~NavMesh() {
    impl_->Clear();
}

void NavMesh::SceneBuilt(World&, Scene&) {
    Build();
}
void NavMesh::SceneUnloaded(World&) {
    impl_->Clear();
    // Lets the next Add build a mesh if it comes before SceneBuilt.
    impl_->attempted = false;
}

bool NavMesh::Build(Source source) {
    return impl_->BuildMesh(source);
}
bool NavMesh::built() const {
    return impl_->crowd->ready();
}
const std::string& NavMesh::buildProblem() const {
    return impl_->reason;
}
bool NavMesh::usedBaked() const {
    return impl_->usedBaked;
}
const std::string& NavMesh::bakedDamage() const {
    return impl_->bakedDamage;
}

void NavMesh::SetCrowdThreads(int threads) {
    impl_->crowd->SetThreads(std::max(threads, 1));
}

std::string NavMesh::BakedPath(const std::string& scenePath) {
    // Swaps only the extension, as in levels/a.scene to levels/a.navmesh, so scenes differing only
    // in extension share one file.
    return std::filesystem::path(scenePath).replace_extension(".navmesh").string();
}

bool NavMesh::SaveBaked(const std::string& path, std::string& error) const {
    if (!impl_->crowd->ready()) {
        const std::string& problem = impl_->problem;
        error = path + ": no navigation mesh to bake" + (problem.empty() ? "" : " (" + problem + ")");
        return false;
    }
    return impl_->crowd->SaveBaked(path, error);
}

bool NavMesh::FindPath(const Vector3& from, const Vector3& to, Vector3& end) const {
    return impl_->crowd->ready() && impl_->crowd->FindPath(from, to, end);
}

bool NavMesh::SamplePosition(const Vector3& position, Vector3& hit, float maxDistance) const {
    if (!impl_->crowd->ready()) return false;
    if (impl_->crowd->Nearest(position, hit) == 0) return false;
    // Nearest has its own limited reach, so a large maxDistance does not widen the search. hit may
    // be written even when this returns false.
    return Vector3::Distance(hit, position) <= maxDistance;
}

// Changed parameters go in first so that this step already uses them; then the crowd's results are
// copied to the transforms.
void NavMesh::FrameStep(World&, float dt) {
    Impl& m = *impl_;
    if (!m.crowd->ready()) return;
    for (NavigationAgent* a : m.agents) {
        if (a->slot_ < 0) continue;
        if (a->speed != a->appliedSpeed_ || a->acceleration != a->appliedAcceleration_ ||
            a->radius != a->appliedRadius_ || a->height != a->appliedHeight_)
            m.crowd->SetParams(a->slot_, m.Params(*a));
    }
    m.crowd->Step(dt);
    for (NavigationAgent* a : m.agents) {
        if (a->slot_ < 0) continue;
        const CrowdBackend::AgentState s = m.crowd->Agent(a->slot_);
        Transform& t = a->sceneObject().transform();
        // Overwrites the position every frame, so moving a joined agent's transform directly does
        // not last.
        t.SetPosition({s.position.x, m.FloorHeight(s.position.x, s.position.z, s.position.y), s.position.z});
        const Vector3 flat{s.velocity.x, 0, s.velocity.z};
        // The squared limit means a speed of 0.01; below it the direction is too unsteady to turn
        // towards.
        if (a->updateRotation && flat.sqrMagnitude() > 1e-4f)
            t.SetRotation(Quaternion::RotateTowards(t.rotation(), Quaternion::LookRotation(flat),
                                                    a->angularSpeed * dt));
        // Detour has no "arrived": stop once within the stopping distance.
        if (!a->stopped_ && !a->arrived_ && a->hasDestination_ && s.target == Target::Valid &&
            m.Remaining(*a, s) <= std::max(a->stoppingDistance, 0.01f)) {
            // Only a valid path counts, as a straight line could be short through a wall. The 0.01
            // minimum lets an agent with a stopping distance of zero arrive at all.
            m.Halt(*a);
            a->arrived_ = true;
        }
    }
}

void NavMesh::Add(NavigationAgent& agent) {
    if (std::find(impl_->agents.begin(), impl_->agents.end(), &agent) == impl_->agents.end())
        impl_->agents.push_back(&agent);
    // Made after the scene was built: build on first need.
    if (!impl_->attempted) impl_->BuildMesh(Source::BakedWhenCurrent);
    // When the build above succeeded, Ready has already tried this agent, as it was listed first;
    // with a slot in hand this returns at once.
    impl_->Join(agent);
}

// The list holds plain pointers, so an agent has to be removed before it is destroyed.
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

Vector3 NavMesh::Velocity(const NavigationAgent& agent) const {
    if (!impl_->crowd->ready() || agent.slot_ < 0) return {};
    return impl_->crowd->Agent(agent.slot_).velocity;
}

} // namespace engine
