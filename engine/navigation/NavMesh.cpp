#include "engine/navigation/NavMesh.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Types.h"
#include "engine/core/World.h"
#include "engine/navigation/BakedNavMesh.h"
#include "engine/navigation/CrowdWorkers.h"
#include "engine/navigation/NavMeshState.h"
#include "engine/navigation/NavigationAgent.h"
#include "engine/navigation/WalkableGeometry.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

namespace engine {

namespace {

constexpr float kAgentHeight = NavBuildSettings::kAgentHeight;
constexpr float kAgentRadius = NavBuildSettings::kAgentRadius;
constexpr float kAgentClimb = NavBuildSettings::kAgentClimb;
// The crowd starts with room for every agent of the scene (at least this many) and doubles
// whenever one more joins.
constexpr int kMinCrowdSize = 256;
constexpr float kMaxAgentRadius = 2;
constexpr unsigned short kWalkFlag = 1;
static_assert(WalkableGeometry::kWalkableArea == RC_WALKABLE_AREA &&
              WalkableGeometry::kNullArea == RC_NULL_AREA);
static_assert(sizeof(BakedNavMesh::Params) == sizeof(dtNavMeshParams));
// A built or baked mesh, before Detour takes it.
using MeshData = BakedNavMesh;
// Scenes wider than this many cells are built in square tiles of kTileCells, in parallel.
constexpr int kTiledAbove = 512;
constexpr int kTileCells = 256;
// How far from an agent or a destination the mesh is looked for.
constexpr float kSearchExtents[3] = {2, 4, 2};

template <class T, void (*Free)(T*)> struct Owned {
    T* p = nullptr;
    Owned() = default;
    explicit Owned(T* t) : p(t) {}
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    ~Owned() { Free(p); }
    void reset(T* t = nullptr) {
        Free(p);
        p = t;
    }
    T* operator->() const { return p; }
    T& operator*() const { return *p; }
    explicit operator bool() const { return p != nullptr; }
};

// Recast's steps from the level's triangles to Detour's data for one tile (the whole level when
// cfg has no border). Null on success, else the step that failed; a tile with no room for an
// agent comes back empty.
const char* BuildTileData(const WalkableGeometry& geo, const rcConfig& cfg, int tx, int ty,
                          std::vector<unsigned char>& out) {
    const int nverts = static_cast<int>(geo.verts.size() / 3);
    const int ntris = static_cast<int>(geo.areas.size());
    rcContext ctx(false);
    Owned<rcHeightfield, rcFreeHeightField> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return "the heightfield";
    if (!rcRasterizeTriangles(&ctx, geo.verts.data(), nverts, geo.tris.data(), geo.areas.data(), ntris, *hf,
                              cfg.walkableClimb))
        return "rasterizing";
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return "the compact heightfield";
    hf.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return "eroding";
    if (!rcBuildDistanceField(&ctx, *chf) ||
        !rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return "regions";
    Owned<rcContourSet, rcFreeContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return "contours";
    Owned<rcPolyMesh, rcFreePolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return "polygons";
    Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return "the detail mesh";
    out.clear();
    if (pmesh->npolys == 0) return nullptr;
    // Queries skip polygons whose flags are 0.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = kWalkFlag;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = kAgentHeight;
    params.walkableRadius = kAgentRadius;
    params.walkableClimb = kAgentClimb;
    params.tileX = tx;
    params.tileY = ty;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return "the Detour data";
    out.assign(data, data + size);
    dtFree(data);
    return nullptr;
}

// The whole level as one tile, or in tiles built on several threads.
const char* BuildMeshData(const WalkableGeometry& geo, const rcConfig& whole, MeshData& out) {
    out = {};
    if (whole.width <= kTiledAbove && whole.height <= kTiledAbove) {
        out.tiles.emplace_back();
        return BuildTileData(geo, whole, 0, 0, out.tiles[0]);
    }
    out.tiled = true;
    const int tilesX = (whole.width + kTileCells - 1) / kTileCells;
    const int tilesY = (whole.height + kTileCells - 1) / kTileCells;
    const float tileSize = static_cast<float>(kTileCells) * whole.cs;
    rcVcopy(out.params.orig, whole.bmin);
    out.params.tileWidth = tileSize;
    out.params.tileHeight = tileSize;
    out.params.maxTiles = tilesX * tilesY;
    int tileBits = 1;
    while ((1 << tileBits) < out.params.maxTiles)
        ++tileBits;
    out.params.maxPolys = 1 << std::max(1, 22 - tileBits);
    std::vector<std::vector<unsigned char>> tiles(static_cast<std::size_t>(tilesX * tilesY));
    std::vector<const char*> failed(tiles.size(), nullptr);
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < static_cast<int>(tiles.size()); i = next++) {
            const int tx = i % tilesX, ty = i / tilesX;
            rcConfig cfg = whole;
            cfg.tileSize = kTileCells;
            // A border of cells around the tile, so its edges see the obstacles just outside.
            cfg.borderSize = cfg.walkableRadius + 3;
            cfg.width = cfg.tileSize + cfg.borderSize * 2;
            cfg.height = cfg.width;
            cfg.bmin[0] = whole.bmin[0] + static_cast<float>(tx) * tileSize -
                          static_cast<float>(cfg.borderSize) * cfg.cs;
            cfg.bmin[2] = whole.bmin[2] + static_cast<float>(ty) * tileSize -
                          static_cast<float>(cfg.borderSize) * cfg.cs;
            cfg.bmax[0] = whole.bmin[0] + static_cast<float>(tx + 1) * tileSize +
                          static_cast<float>(cfg.borderSize) * cfg.cs;
            cfg.bmax[2] = whole.bmin[2] + static_cast<float>(ty + 1) * tileSize +
                          static_cast<float>(cfg.borderSize) * cfg.cs;
            failed[static_cast<std::size_t>(i)] =
                BuildTileData(geo, cfg, tx, ty, tiles[static_cast<std::size_t>(i)]);
        }
    };
    const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1,
                                   std::min(4, static_cast<int>(tiles.size())));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (auto& t : pool)
        t.join();
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (failed[i]) return failed[i];
        if (!tiles[i].empty()) out.tiles.push_back(std::move(tiles[i]));
    }
    return nullptr;
}

} // namespace

struct NavMesh::Impl : NavMeshState {
    explicit Impl(World& w) : NavMeshState(w) {}
    Owned<dtNavMesh, dtFreeNavMesh> mesh;
    Owned<dtNavMeshQuery, dtFreeNavMeshQuery> query;
    Owned<dtCrowd, dtFreeCrowd> crowd;
    int crowdThreads = CrowdWorkers::DefaultThreads();
    std::unique_ptr<CrowdWorkers> workers;
    dtQueryFilter filter;
    MeshData meshData; // the last mesh, as a baked file holds it
    std::uint64_t meshHash = 0;

    void Clear() {
        for (NavigationAgent* a : agents)
            a->slot_ = -1;
        crowd.reset();
        query.reset();
        mesh.reset();
        floors.clear();
    }

    dtCrowdAgentParams Params(NavigationAgent& a) const {
        dtCrowdAgentParams p{};
        p.radius = std::clamp(a.radius, 0.01f, kMaxAgentRadius);
        p.height = std::max(a.height, 0.01f);
        p.maxAcceleration = std::max(a.acceleration, 0.0f);
        p.maxSpeed = std::max(a.speed, 0.0f);
        p.collisionQueryRange = p.radius * 12;
        p.pathOptimizationRange = p.radius * 30;
        p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                        DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
        p.separationWeight = 2;
        p.obstacleAvoidanceType = 0;
        p.queryFilterType = 0;
        NoteApplied(a);
        return p;
    }

    bool Nearest(const Vector3& p, dtPolyRef& ref, float out[3]) const {
        const float pos[3] = {p.x, p.y, p.z};
        ref = 0;
        if (dtStatusFailed(query->findNearestPoly(pos, kSearchExtents, &filter, &ref, out))) return false;
        return ref != 0; // success with no polygon means nothing was near
    }

    void Join(NavigationAgent& a) {
        if (!crowd) TellProblemOnce();
        if (!crowd || a.slot_ >= 0) return;
        const Vector3 p = a.sceneObject().transform().position();
        dtPolyRef ref;
        float at[3];
        int slot = -1;
        bool full = false;
        if (Nearest(p, ref, at)) {
            dtCrowdAgentParams params = Params(a);
            slot = crowd->addAgent(at, &params);
            if (slot < 0 && Grow()) slot = crowd->addAgent(at, &params);
            full = slot < 0;
            if (slot >= 0 && crowd->getAgent(slot)->state == DT_CROWDAGENT_STATE_INVALID) {
                crowd->removeAgent(slot);
                slot = -1;
            }
        }
        if (full) {
            RefuseAgent(a, p, CrowdFull());
            return;
        }
        if (slot < 0) {
            RefuseAgent(a, p, kOffMesh);
            return;
        }
        a.slot_ = slot;
        a.arrived_ = false;
        if (a.hasDestination_ && !a.stopped_) Move(a);
    }

    // Without its workers' query objects a crowd still moves, on the calling thread alone.
    void ShareOut(dtCrowd& c) {
        if (crowdThreads > 1 && !workers) workers = std::make_unique<CrowdWorkers>(crowdThreads);
        c.setWorkers(crowdThreads > 1 ? workers.get() : nullptr);
    }

    // A crowd twice the size, with every joined agent where it stands, moving as it moved and
    // walking on to its target.
    bool Grow() {
        const int size = crowdSize * 2;
        Owned<dtCrowd, dtFreeCrowd> next(dtAllocCrowd());
        if (!next || !next->init(size, kMaxAgentRadius, mesh.p)) return false;
        ShareOut(*next);
        const std::vector<NavigationAgent*> joined = JoinedInSlotOrder();
        for (NavigationAgent* a : joined) {
            const dtCrowdAgent* old = crowd->getAgent(a->slot_);
            dtCrowdAgentParams params = Params(*a);
            const int slot = next->addAgent(old->npos, &params);
            dtCrowdAgent* moved = next->getEditableAgent(slot);
            dtVcopy(moved->vel, old->vel);
            dtVcopy(moved->dvel, old->dvel);
            dtVcopy(moved->nvel, old->nvel);
            a->slot_ = slot;
        }
        std::swap(crowd.p, next.p);
        crowdSize = size;
        for (NavigationAgent* a : joined) {
            if (!a->hasDestination_ || a->stopped_ || a->arrived_) continue;
            dtPolyRef ref;
            float at[3];
            if (Nearest(a->meshTarget_, ref, at)) crowd->requestMoveTarget(a->slot_, ref, at);
        }
        return true;
    }

    void Leave(NavigationAgent& a) {
        if (crowd && a.slot_ >= 0) crowd->removeAgent(a.slot_);
        a.slot_ = -1;
    }

    bool Move(NavigationAgent& a) {
        if (a.slot_ < 0) return false;
        dtPolyRef ref;
        float at[3];
        if (!Nearest(a.destination_, ref, at)) return false;
        const Vector3 target{at[0], at[1], at[2]};
        // Game code sets the same destination every frame; replanning each time would stall the agent.
        const unsigned char state = crowd->getAgent(a.slot_)->targetState;
        const bool going =
            a.arrived_ || (state != DT_CROWDAGENT_TARGET_NONE && state != DT_CROWDAGENT_TARGET_FAILED);
        if (!a.stopped_ && going && Vector3::Distance(target, a.meshTarget_) < 1e-3f) return true;
        a.arrived_ = false;
        a.meshTarget_ = target;
        // A stopped agent keeps the destination for when it resumes.
        return a.stopped_ || crowd->requestMoveTarget(a.slot_, ref, at);
    }

    void Halt(NavigationAgent& a) {
        if (a.slot_ < 0) return;
        crowd->resetMoveTarget(a.slot_);
        dtCrowdAgent* ag = crowd->getEditableAgent(a.slot_);
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
    }

    float Remaining(const NavigationAgent& a) const {
        if (!a.hasDestination_) return 0;
        if (a.slot_ < 0) return Vector3::Distance(a.sceneObject().transform().position(), a.destination_);
        const dtCrowdAgent* ag = crowd->getAgent(a.slot_);
        Vector3 from{ag->npos[0], ag->npos[1], ag->npos[2]};
        const bool moving = ag->targetState == DT_CROWDAGENT_TARGET_VALID;
        if (!moving || a.arrived_) return Vector3::Distance(from, a.meshTarget_);
        const Vector3 target = a.meshTarget_;
        float d = 0;
        for (int i = 0; i < ag->ncorners; ++i) {
            const float* v = &ag->cornerVerts[static_cast<std::ptrdiff_t>(i) * 3];
            const Vector3 c{v[0], v[1], v[2]};
            d += Vector3::Distance(from, c);
            from = c;
        }
        if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
            d += Vector3::Distance(from, target);
        return d;
    }

    bool BuildMesh();
    bool MakeDetourMesh();
};

bool NavMesh::Impl::BuildMesh() {
    Clear();
    Begin();
    WalkableGeometry geo;
    geo.Collect(world);
    if (geo.floors.empty())
        return Fail("the scene has nothing to walk on (no enabled static collider marked walkable)");

    const NavBuildSettings settings = NavBuildSettings::For(geo);
    rcConfig cfg{};
    cfg.cs = settings.cs;
    cfg.ch = settings.ch;
    cfg.walkableSlopeAngle = settings.walkableSlopeAngle;
    cfg.walkableHeight = settings.walkableHeight;
    cfg.walkableClimb = settings.walkableClimb;
    cfg.walkableRadius = settings.walkableRadius;
    cfg.maxEdgeLen = settings.maxEdgeLen;
    cfg.maxSimplificationError = settings.maxSimplificationError;
    cfg.minRegionArea = settings.minRegionArea;
    cfg.mergeRegionArea = settings.mergeRegionArea;
    cfg.maxVertsPerPoly = settings.maxVertsPerPoly;
    cfg.detailSampleDist = settings.detailSampleDist;
    cfg.detailSampleMaxError = settings.detailSampleMaxError;
    rcVcopy(cfg.bmin, settings.bmin);
    rcVcopy(cfg.bmax, settings.bmax);
    cfg.width = settings.width;
    cfg.height = settings.height;

    const std::uint64_t hash = settings.Hash(geo);
    const std::string& scenePath = world.activeScene().path();
    const std::string bakedPath = scenePath.empty() ? std::string() : BakedPath(scenePath);
    const BakedNavMesh::Read baked =
        bakedPath.empty() ? BakedNavMesh::Read::Missing : meshData.Load(bakedPath, hash);
    if (baked == BakedNavMesh::Read::Loaded) {
        usedBaked = true;
    } else {
        if (baked == BakedNavMesh::Read::Stale)
            Log::Info("navigation: " + bakedPath +
                      " was baked from other geometry or settings; building the navigation mesh");
        if (const char* step = BuildMeshData(geo, cfg, meshData)) {
            meshData = {};
            return Fail(std::string("building the navigation mesh failed at ") + step);
        }
    }
    meshHash = hash;
    bool empty = true;
    for (auto& tile : meshData.tiles)
        empty = empty && tile.empty();
    if (empty) {
        meshData = {};
        return Fail("the walkable colliders leave no room for an agent (too small or covered)");
    }
    if (!MakeDetourMesh()) {
        meshData = {};
        return Fail("building the navigation mesh failed at the Detour mesh");
    }
    // Every agent of the scene, enabled or not, has a place from the start.
    crowdSize = std::max(kMinCrowdSize, static_cast<int>(world.FindAll<NavigationAgent>(true).size()));
    query.reset(dtAllocNavMeshQuery());
    crowd.reset(dtAllocCrowd());
    if (!query || dtStatusFailed(query->init(mesh.p, 2048)) || !crowd ||
        !crowd->init(crowdSize, kMaxAgentRadius, mesh.p)) {
        Clear();
        return Fail("building the navigation mesh failed at the query and crowd");
    }
    ShareOut(*crowd.p);
    filter.setIncludeFlags(kWalkFlag);
    floors = std::move(geo.floors);
    for (NavigationAgent* a : agents)
        Join(*a);
    return true;
}

// Detour's mesh from the built or baked data; Detour frees its copies with the mesh.
bool NavMesh::Impl::MakeDetourMesh() {
    auto copy = [](const std::vector<unsigned char>& tile) {
        auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
        if (data) std::memcpy(data, tile.data(), tile.size());
        return data;
    };
    mesh.reset(dtAllocNavMesh());
    if (!mesh) return false;
    if (!meshData.tiled) {
        unsigned char* data = copy(meshData.tiles[0]);
        if (data &&
            dtStatusSucceed(mesh->init(data, static_cast<int>(meshData.tiles[0].size()), DT_TILE_FREE_DATA)))
            return true;
        dtFree(data);
        mesh.reset();
        return false;
    }
    if (dtStatusFailed(mesh->init(reinterpret_cast<const dtNavMeshParams*>(&meshData.params)))) {
        mesh.reset();
        return false;
    }
    for (auto& tile : meshData.tiles) {
        unsigned char* data = copy(tile);
        if (!data || dtStatusFailed(
                         mesh->addTile(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            mesh.reset();
            return false;
        }
    }
    return true;
}

NavMesh::NavMesh(World& world) : impl_(std::make_unique<Impl>(world)) {}
NavMesh::~NavMesh() = default;

void NavMesh::SceneBuilt(World&, Scene&) {
    Build();
}
void NavMesh::SceneUnloaded(World&) {
    impl_->Clear();
    impl_->attempted = false;
}

bool NavMesh::Build() {
    return impl_->BuildMesh();
}
bool NavMesh::built() const {
    return static_cast<bool>(impl_->crowd);
}
bool NavMesh::usedBaked() const {
    return impl_->usedBaked;
}

void NavMesh::SetCrowdThreads(int threads) {
    Impl& m = *impl_;
    if (m.crowd) m.crowd->setWorkers(nullptr);
    m.workers.reset();
    m.crowdThreads = std::max(threads, 1);
    if (m.crowd) m.ShareOut(*m.crowd.p);
}

std::string NavMesh::BakedPath(const std::string& scenePath) {
    return std::filesystem::path(scenePath).replace_extension(".navmesh").string();
}

bool NavMesh::SaveBaked(const std::string& path, std::string& error) const {
    const Impl& m = *impl_;
    if (!m.crowd || m.meshData.tiles.empty()) {
        error = path + ": no navigation mesh to bake" + (m.problem.empty() ? "" : " (" + m.problem + ")");
        return false;
    }
    return m.meshData.Save(path, m.meshHash, error);
}

const std::string& NavMesh::buildProblem() const {
    return impl_->reason;
}

bool NavMesh::FindPath(const Vector3& from, const Vector3& to, Vector3& end) const {
    const Impl& m = *impl_;
    if (!m.query) return false;
    dtPolyRef startRef, endRef;
    float startAt[3], endAt[3];
    if (!m.Nearest(from, startRef, startAt) || !m.Nearest(to, endRef, endAt)) return false;
    constexpr int kMaxPolys = 1024;
    std::vector<dtPolyRef> polys(kMaxPolys);
    int count = 0;
    if (dtStatusFailed(m.query->findPath(startRef, endRef, startAt, endAt, &m.filter, polys.data(), &count,
                                         kMaxPolys)) ||
        count == 0)
        return false;
    if (polys[static_cast<std::size_t>(count - 1)] == endRef) {
        end = {endAt[0], endAt[1], endAt[2]};
        return true;
    }
    // A partial path stops where the search guessed best, not where the connected mesh comes
    // nearest: look at every polygon the start connects to.
    std::vector<dtPolyRef> reach(static_cast<std::size_t>(kMaxPolys) * 4);
    int reached = 0;
    if (dtStatusFailed(m.query->findPolysAroundCircle(startRef, startAt, 1e9f, &m.filter, reach.data(),
                                                      nullptr, nullptr, &reached,
                                                      static_cast<int>(reach.size()))))
        return false;
    const float target[3] = {to.x, to.y, to.z};
    float best = -1;
    for (int i = 0; i < reached; ++i) {
        float at[3];
        if (dtStatusFailed(
                m.query->closestPointOnPoly(reach[static_cast<std::size_t>(i)], target, at, nullptr)))
            continue;
        const float d = dtVdistSqr(at, target);
        if (best < 0 || d < best) {
            best = d;
            end = {at[0], at[1], at[2]};
        }
    }
    return best >= 0;
}

bool NavMesh::SamplePosition(const Vector3& position, Vector3& hit, float maxDistance) const {
    if (!impl_->query) return false;
    dtPolyRef ref;
    float at[3];
    if (!impl_->Nearest(position, ref, at)) return false;
    hit = {at[0], at[1], at[2]};
    return Vector3::Distance(hit, position) <= maxDistance;
}

void NavMesh::Update(World&, float dt) {
    Impl& m = *impl_;
    if (!m.crowd) return;
    for (NavigationAgent* a : m.agents) {
        if (a->slot_ < 0) continue;
        if (a->speed != a->appliedSpeed_ || a->acceleration != a->appliedAcceleration_ ||
            a->radius != a->appliedRadius_ || a->height != a->appliedHeight_) {
            dtCrowdAgentParams p = m.Params(*a);
            m.crowd->updateAgentParameters(a->slot_, &p);
        }
    }
    m.crowd->update(dt, nullptr);
    for (NavigationAgent* a : m.agents) {
        if (a->slot_ < 0) continue;
        const dtCrowdAgent* ag = m.crowd->getAgent(a->slot_);
        Transform& t = a->sceneObject().transform();
        t.SetPosition({ag->npos[0], m.FloorHeight(ag->npos[0], ag->npos[2], ag->npos[1]), ag->npos[2]});
        const Vector3 flat{ag->vel[0], 0, ag->vel[2]};
        if (a->updateRotation && flat.sqrMagnitude() > 1e-4f)
            t.SetRotation(Quaternion::RotateTowards(t.rotation(), Quaternion::LookRotation(flat),
                                                    a->angularSpeed * dt));
        // Detour has no "arrived": stop once within the stopping distance.
        if (!a->stopped_ && !a->arrived_ && a->hasDestination_ &&
            ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
            m.Remaining(*a) <= std::max(a->stoppingDistance, 0.01f)) {
            m.Halt(*a);
            a->arrived_ = true;
        }
    }
}

void NavMesh::Add(NavigationAgent& agent) {
    if (std::find(impl_->agents.begin(), impl_->agents.end(), &agent) == impl_->agents.end())
        impl_->agents.push_back(&agent);
    // Made after the scene was built: build on first need.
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

Vector3 NavMesh::Velocity(const NavigationAgent& agent) const {
    if (!impl_->crowd || agent.slot_ < 0) return {};
    const dtCrowdAgent* ag = impl_->crowd->getAgent(agent.slot_);
    return {ag->vel[0], ag->vel[1], ag->vel[2]};
}

} // namespace engine
