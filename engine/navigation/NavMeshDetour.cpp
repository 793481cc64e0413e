// The native navigation backend: Recast builds the mesh (in tiles on several threads for a
// wide level), Detour queries it and moves the crowd, whose per-agent work CrowdWorkers shares out.
#include "engine/navigation/BakedNavMesh.h"
#include "engine/navigation/BakedTileCheck.h"
#include "engine/navigation/CrowdBackend.h"
#include "engine/navigation/CrowdWorkers.h"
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
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace engine {

namespace {

// Turns walkable triangles into Detour tile data, makes a mesh, query and crowd from that data,
// and runs the agents on them. Build makes the data with Recast and Load takes it from a baked
// mesh; both then go through Take, which creates the Detour objects or reports what failed. The
// data stays in meshData_ afterwards, so SaveBaked can write it out. Queries and agent calls use
// the objects Take made, so they need a successful Build or Load first.
constexpr float kAgentHeight = NavBuildSettings::kAgentHeight;
constexpr float kAgentRadius = NavBuildSettings::kAgentRadius;
constexpr float kAgentClimb = NavBuildSettings::kAgentClimb;
constexpr float kMaxAgentRadius = 2;
constexpr unsigned short kWalkFlag = 1;
// The geometry's area values go to Recast unconverted, so they must equal Recast's own constants.
static_assert(WalkableGeometry::kWalkableArea == RC_WALKABLE_AREA &&
              WalkableGeometry::kNullArea == RC_NULL_AREA);
// MakeDetourMesh reinterprets these parameters as Detour's; a difference in size would make that
// cast read wrong fields.
static_assert(sizeof(BakedNavMesh::Params) == sizeof(dtNavMeshParams));
// What a baked tile is checked against must be what this Detour reads.
namespace layout = detour_layout;
static_assert(layout::kMagic == DT_NAVMESH_MAGIC && layout::kVersion == DT_NAVMESH_VERSION &&
              layout::kVertsPerPolygon == DT_VERTS_PER_POLYGON);
static_assert(sizeof(dtMeshHeader) == layout::kHeaderSize && sizeof(dtPoly) == layout::kPolySize &&
              sizeof(dtLink) == layout::kLinkSize && sizeof(dtPolyDetail) == layout::kPolyDetailSize &&
              sizeof(dtBVNode) == layout::kBvNodeSize &&
              sizeof(dtOffMeshConnection) == layout::kOffMeshConSize);
static_assert(offsetof(dtMeshHeader, polyCount) == layout::kPolyCount &&
              offsetof(dtMeshHeader, bmin) == layout::kBmin &&
              offsetof(dtMeshHeader, bmax) == layout::kBmax && offsetof(dtMeshHeader, bvQuantFactor) == 96 &&
              offsetof(dtPoly, verts) == 4 && offsetof(dtPoly, neis) == 16 &&
              offsetof(dtPoly, vertCount) == 30 && offsetof(dtPoly, areaAndtype) == 31 &&
              offsetof(dtPolyDetail, vertCount) == 8 && offsetof(dtBVNode, i) == 12 &&
              offsetof(dtOffMeshConnection, poly) == 28);
// A built or baked mesh, before Detour takes it.
using MeshData = BakedNavMesh;
// Scenes wider than this many cells are built in square tiles of kTileCells, in parallel.
constexpr int kTiledAbove = 512;
// The side of a tile without its border, in cells. BuildMeshData derives the grid, the tile size
// in world units and the cell bounds from it.
constexpr int kTileCells = 256;
// How far from an agent or a destination the mesh is looked for.
constexpr float kSearchExtents[3] = {2, 4, 2};

// Sole owner of a Recast or Detour object, released with the library's matching free function,
// which accepts null. Copying is deleted because two owners would free the object twice. reset
// frees the old object before it stores the new one, so it must not be given the pointer it
// already holds.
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
    // False turns off Recast's logging and timers; failures are reported through the returned step
    // names instead.
    rcContext ctx(false);
    Owned<rcHeightfield, rcFreeHeightField> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return "the heightfield";
    if (!rcRasterizeTriangles(&ctx, geo.verts.data(), nverts, geo.tris.data(), geo.areas.data(), ntris, *hf,
                              cfg.walkableClimb))
        return "rasterizing";
    // The order matters: this filter can make spans walkable again, and would undo the ledge
    // filter's work if it ran after it.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return "the compact heightfield";
    // The compact heightfield replaces this one, so its memory goes back before the later steps
    // allocate theirs, which counts when several tiles are built at once.
    hf.reset();
    // Pulls the walkable area back from walls and edges by the agent's radius, so that a path for
    // the agent's centre keeps its body clear of them. It has to happen before regions are cut
    // from the area.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return "eroding";
    // The regions are grown from the distance field, so it must be built first.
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
    // An empty out together with a null return means that the tile has no polygons, which is not a
    // failure. Take and BuildMeshData rely on telling the two apart.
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
    // Detour wants these three in world units, unlike the rcConfig fields of the same names, which
    // count cells.
    params.walkableHeight = kAgentHeight;
    params.walkableRadius = kAgentRadius;
    params.walkableClimb = kAgentClimb;
    params.tileX = tx;
    params.tileY = ty;
    // Taken from the polygon mesh and not from cfg: Recast has already removed the border there,
    // so a tile's bounds fit its place in the grid.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return "the Detour data";
    // Detour allocated the block, so it is copied into the vector and given back through dtFree.
    out.assign(data, data + size);
    dtFree(data);
    return nullptr;
}

// The whole level as one tile, or in tiles built on several threads.
const char* BuildMeshData(const WalkableGeometry& geo, const rcConfig& whole, MeshData& out) {
    out = {};
    // A level of 512 by 512 cells is still one tile. At 513 cells wide it is split, into (513 +
    // 255) / 256 = 3 columns.
    if (whole.width <= kTiledAbove && whole.height <= kTiledAbove) {
        out.tiles.emplace_back();
        return BuildTileData(geo, whole, 0, 0, out.tiles[0]);
    }
    out.tiled = true;
    // Rounds up, so a part-filled last column or row still gets a tile.
    const int tilesX = (whole.width + kTileCells - 1) / kTileCells;
    const int tilesY = (whole.height + kTileCells - 1) / kTileCells;
    const float tileSize = static_cast<float>(kTileCells) * whole.cs;
    rcVcopy(out.params.orig, whole.bmin);
    out.params.tileWidth = tileSize;
    out.params.tileHeight = tileSize;
    out.params.maxTiles = tilesX * tilesY;
    // Finds the bits needed to number the tiles and leaves the rest of 22 for polygons, as
    // Detour's 32-bit references need their other 10 bits for the salt. A level of 600 by 600
    // cells has 3 x 3 = 9 tiles, which takes 4 bits, so maxPolys is 1 << 18 = 262144 per tile.
    int tileBits = 1;
    while ((1 << tileBits) < out.params.maxTiles)
        ++tileBits;
    out.params.maxPolys = 1 << std::max(1, 22 - tileBits);
    // Both vectors get their full size before the threads start and are not resized while they
    // run. Every tile index has its own element in each, so the threads write results without a
    // lock.
    std::vector<std::vector<unsigned char>> tiles(static_cast<std::size_t>(tilesX * tilesY));
    std::vector<const char*> failed(tiles.size(), nullptr);
    std::atomic<int> next{0};
    auto work = [&] {
        // The atomic counter hands each index to one thread, and a thread that finishes an easy
        // tile simply takes the next.
        for (int i = next++; i < static_cast<int>(tiles.size()); i = next++) {
            // Tiles are numbered row by row: with 3 columns, tile 5 is tx 2, ty 1.
            const int tx = i % tilesX, ty = i / tilesX;
            rcConfig cfg = whole;
            cfg.tileSize = kTileCells;
            // A border of cells around the tile, so its edges see the obstacles just outside.
            cfg.borderSize = cfg.walkableRadius + 3;
            // With a walkableRadius of 2 cells the border is 5, so the tile is built 256 + 10 =
            // 266 cells wide.
            cfg.width = cfg.tileSize + cfg.borderSize * 2;
            cfg.height = cfg.width;
            // The bounds grow by the border on x and z to match the larger cell count. The y
            // bounds keep the whole level's values, so a tile covers its full height.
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
    // hardware_concurrency may return 0 when the count is unknown, which the lower limit turns
    // into 1. There are at most four threads, and never more than tiles.
    const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1,
                                   std::min(4, static_cast<int>(tiles.size())));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    // The calling thread works too, which is why the loop above starts at 1. The joins must come
    // before the results are read.
    work();
    for (auto& t : pool)
        t.join();
    // Reading in index order makes the tile order, and the step reported when several tiles fail,
    // independent of thread timing. Tiles without polygons are dropped, so a level with no room at
    // all ends with an empty list.
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        if (failed[i]) return failed[i];
        if (!tiles[i].empty()) out.tiles.push_back(std::move(tiles[i]));
    }
    return nullptr;
}

} // namespace

// Holds one mesh with its query and crowd, plus the data they came from. The query and crowd point
// to the mesh, and the crowd may point to workers_, so changes to any of them must keep those
// pointers valid.
class DetourCrowdBackend final : public CrowdBackend {
public:
    // Clearing here frees the crowd while the workers still exist; by member order alone, workers_
    // would be destroyed first.
    ~DetourCrowdBackend() override { Clear(); }

    std::string Build(const WalkableGeometry& geo, const NavBuildSettings& settings, std::uint64_t hash,
                      int crowdSize) override {
        Clear();
        rcConfig cfg{};
        CopySettings(settings, cfg);
        if (const char* step = BuildMeshData(geo, cfg, meshData_)) {
            // Drops the tiles finished before the failing one, so that SaveBaked cannot write part
            // of a level.
            meshData_ = {};
            return std::string("building the navigation mesh failed at ") + step;
        }
        return Take(hash, crowdSize);
    }

    bool Load(BakedNavMesh& baked, std::uint64_t hash, int crowdSize) override {
        Clear();
        // Takes the tiles out of the caller's mesh, which is used up even if the load then fails.
        meshData_ = std::move(baked);
        return Take(hash, crowdSize).empty();
    }

    // Frees the crowd and query before the mesh they point to. workers_ stays for the next crowd.
    void Clear() override {
        crowd_.reset();
        query_.reset();
        mesh_.reset();
    }
    // The crowd is the last object Take creates, so its presence means that the mesh and query
    // exist too.
    bool ready() const override { return static_cast<bool>(crowd_); }

    Polygon Nearest(const Vector3& p, Vector3& at) const override {
        dtPolyRef ref;
        float out[3];
        if (!NearestPoly(p, ref, out)) return 0;
        at = {out[0], out[1], out[2]};
        return ref;
    }

    bool FindPath(const Vector3& from, const Vector3& to, Vector3& end) const override;

    int AddAgent(const Vector3& at, const AgentParams& params) override {
        const float pos[3] = {at.x, at.y, at.z};
        const dtCrowdAgentParams p = Detour(params);
        const int slot = crowd_->addAgent(pos, &p);
        if (slot < 0) return kFull;
        // Detour gives out a slot even when it finds no mesh near the position, and marks that
        // agent invalid. The slot is released here so that failed attempts do not fill the crowd.
        if (crowd_->getAgent(slot)->state == DT_CROWDAGENT_STATE_INVALID) {
            crowd_->removeAgent(slot);
            return kOffMesh;
        }
        return slot;
    }

    // Builds a second crowd on the same mesh and re-adds the agents at their current positions,
    // writing new slot numbers into slots. If the new crowd cannot be made, the old one and slots
    // are unchanged. Move targets are not carried over, so walking agents need a new RequestMove.
    bool Grow(int size, std::vector<int>& slots, const std::vector<AgentParams>& params) override {
        Owned<dtCrowd, dtFreeCrowd> next(dtAllocCrowd());
        if (!next || !next->init(size, kMaxAgentRadius, mesh_.p)) return false;
        ShareOut(*next);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const dtCrowdAgent* old = crowd_->getAgent(slots[i]);
            const dtCrowdAgentParams p = Detour(params[i]);
            const int slot = next->addAgent(old->npos, &p);
            dtCrowdAgent* moved = next->getEditableAgent(slot);
            // A newly added agent starts at rest; copying the velocities lets it keep its speed
            // through the change.
            dtVcopy(moved->vel, old->vel);
            dtVcopy(moved->dvel, old->dvel);
            dtVcopy(moved->nvel, old->nvel);
            slots[i] = slot;
        }
        // After the swap, next holds the old crowd and frees it on return.
        std::swap(crowd_.p, next.p);
        return true;
    }

    void RemoveAgent(int slot) override { crowd_->removeAgent(slot); }
    void SetParams(int slot, const AgentParams& params) override {
        const dtCrowdAgentParams p = Detour(params);
        crowd_->updateAgentParameters(slot, &p);
    }
    bool RequestMove(int slot, Polygon polygon, const Vector3& at) override {
        const float pos[3] = {at.x, at.y, at.z};
        return crowd_->requestMoveTarget(slot, static_cast<dtPolyRef>(polygon), pos);
    }
    // Dropping the target alone would let the agent brake within its acceleration limit; zeroing
    // the velocities stops it at once.
    void Halt(int slot) override {
        crowd_->resetMoveTarget(slot);
        dtCrowdAgent* ag = crowd_->getEditableAgent(slot);
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
    }
    void Step(float dt) override { crowd_->update(dt, nullptr); }

    AgentState Agent(int slot) const override {
        const dtCrowdAgent* ag = crowd_->getAgent(slot);
        AgentState s;
        s.position = {ag->npos[0], ag->npos[1], ag->npos[2]};
        s.velocity = {ag->vel[0], ag->vel[1], ag->vel[2]};
        s.target = TargetOf(ag->targetState);
        static_assert(kMaxCorners == DT_CROWDAGENT_MAX_CORNERS);
        s.corners = ag->ncorners;
        for (int i = 0; i < ag->ncorners; ++i) {
            const float* v = &ag->cornerVerts[static_cast<std::ptrdiff_t>(i) * 3];
            s.corner[i] = {v[0], v[1], v[2]};
        }
        // The count is tested first because, without corners, the index would be -1. The flag
        // tells whether the last corner is the end of the path or just the furthest corner looked
        // up so far.
        s.lastCornerIsEnd = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
        return s;
    }

    void SetThreads(int threads) override {
        // The crowd lets go of the workers before they are destroyed, and ShareOut then makes new
        // ones for the new count. Without a crowd the count is just stored until Take makes one.
        if (crowd_) crowd_->setWorkers(nullptr);
        workers_.reset();
        crowdThreads_ = threads;
        if (crowd_) ShareOut(*crowd_.p);
    }

    bool SaveBaked(const std::string& path, std::string& error) const override {
        if (meshData_.tiles.empty()) {
            error = path + ": no navigation mesh to bake";
            return false;
        }
        return meshData_.Save(path, meshHash_, error);
    }

private:
    // Sets ref and out for the mesh point nearest to p within kSearchExtents. On false, out must
    // not be read.
    bool NearestPoly(const Vector3& p, dtPolyRef& ref, float out[3]) const {
        const float pos[3] = {p.x, p.y, p.z};
        ref = 0;
        if (dtStatusFailed(query_->findNearestPoly(pos, kSearchExtents, &filter_, &ref, out))) return false;
        return ref != 0; // success with no polygon means nothing was near
    }

    static dtCrowdAgentParams Detour(const AgentParams& a) {
        return Convert<dtCrowdAgentParams>(a, DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS |
                                                  DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_OBSTACLE_AVOIDANCE |
                                                  DT_CROWD_SEPARATION);
    }

    // Detour's mesh, query and crowd from meshData_; "" on success, else what failed.
    std::string Take(std::uint64_t hash, int crowdSize) {
        // Stored for SaveBaked, which writes it beside the tiles as the mark of what they were
        // built from.
        meshHash_ = hash;
        // Covers both shapes of an empty level: a single tile without data, and a tiled level
        // whose list has no tiles. This must come before MakeDetourMesh, which reads tiles[0] of
        // an untiled mesh.
        bool empty = true;
        for (auto& tile : meshData_.tiles)
            empty = empty && tile.empty();
        if (empty) {
            meshData_ = {};
            return "the walkable colliders leave no room for an agent (too small or covered)";
        }
        if (!MakeDetourMesh()) {
            meshData_ = {};
            return "building the navigation mesh failed at the Detour mesh";
        }
        // Both are initialised with the mesh, so they come after it. 2048 is the size of the
        // query's pool of search nodes.
        query_.reset(dtAllocNavMeshQuery());
        crowd_.reset(dtAllocCrowd());
        if (!query_ || dtStatusFailed(query_->init(mesh_.p, 2048)) || !crowd_ ||
            !crowd_->init(crowdSize, kMaxAgentRadius, mesh_.p)) {
            Clear();
            return "building the navigation mesh failed at the query and crowd";
        }
        ShareOut(*crowd_.p);
        // Matches the flag BuildTileData puts on every polygon; without a shared bit, queries
        // would find nothing.
        filter_.setIncludeFlags(kWalkFlag);
        return "";
    }

    bool MakeDetourMesh();

    // Without its workers' query objects a crowd still moves, on the calling thread alone.
    void ShareOut(dtCrowd& c) {
        // The workers are made on first need and kept for later crowds, until SetThreads drops
        // them. With a count of 1 the crowd gets null and does its work itself.
        if (crowdThreads_ > 1 && !workers_) workers_ = std::make_unique<CrowdWorkers>(crowdThreads_);
        c.setWorkers(crowdThreads_ > 1 ? workers_.get() : nullptr);
    }

    Owned<dtNavMesh, dtFreeNavMesh> mesh_;
    Owned<dtNavMeshQuery, dtFreeNavMeshQuery> query_;
    Owned<dtCrowd, dtFreeCrowd> crowd_;
    int crowdThreads_ = CrowdWorkers::DefaultThreads();
    std::unique_ptr<CrowdWorkers> workers_;
    dtQueryFilter filter_;
    MeshData meshData_; // the last mesh, as a baked file holds it
    std::uint64_t meshHash_ = 0;
};

// Detour's mesh from the built or baked data; Detour frees its copies with the mesh.
bool DetourCrowdBackend::MakeDetourMesh() {
    // Detour will release the tile with dtFree, so the copy has to come from dtAlloc. Copying also
    // leaves meshData_ whole for SaveBaked.
    auto copy = [](const std::vector<unsigned char>& tile) {
        auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
        if (data) std::memcpy(data, tile.data(), tile.size());
        return data;
    };
    mesh_.reset(dtAllocNavMesh());
    if (!mesh_) return false;
    if (!meshData_.tiled) {
        unsigned char* data = copy(meshData_.tiles[0]);
        if (data && dtStatusSucceed(
                        mesh_->init(data, static_cast<int>(meshData_.tiles[0].size()), DT_TILE_FREE_DATA)))
            return true;
        // When init fails, the mesh has not taken over the block, so it is freed here; dtFree
        // accepts null if the allocation was what failed.
        dtFree(data);
        mesh_.reset();
        return false;
    }
    if (dtStatusFailed(mesh_->init(reinterpret_cast<const dtNavMeshParams*>(&meshData_.params)))) {
        mesh_.reset();
        return false;
    }
    for (auto& tile : meshData_.tiles) {
        unsigned char* data = copy(tile);
        // Success passes the block to the mesh. A failure at any tile gives up the whole mesh, and
        // resetting it frees the tiles added before.
        if (!data || dtStatusFailed(mesh_->addTile(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA, 0,
                                                   nullptr))) {
            dtFree(data);
            mesh_.reset();
            return false;
        }
    }
    return true;
}

// Snaps both points to the mesh and searches for a polygon path. If the path reaches the target's
// polygon, the walk ends at the snapped target; otherwise the second search picks the reachable
// point closest to the target.
bool DetourCrowdBackend::FindPath(const Vector3& from, const Vector3& to, Vector3& end) const {
    dtPolyRef startRef, endRef;
    float startAt[3], endAt[3];
    if (!NearestPoly(from, startRef, startAt) || !NearestPoly(to, endRef, endAt)) return false;
    constexpr int kMaxPolys = 1024;
    std::vector<dtPolyRef> polys(kMaxPolys);
    int count = 0;
    if (dtStatusFailed(
            query_->findPath(startRef, endRef, startAt, endAt, &filter_, polys.data(), &count, kMaxPolys)) ||
        count == 0)
        return false;
    // Detour also reports success for a partial path, so the last polygon shows whether the target
    // was reached. A path cut off at 1024 polygons fails this test too and goes on to the search
    // below.
    if (polys[static_cast<std::size_t>(count - 1)] == endRef) {
        end = {endAt[0], endAt[1], endAt[2]};
        return true;
    }
    // A partial path stops where the search guessed best, not where the connected mesh comes
    // nearest: look at every polygon the start connects to.
    std::vector<dtPolyRef> reach(static_cast<std::size_t>(kMaxPolys) * 4);
    int reached = 0;
    // The radius of 1e9 keeps distance from limiting the search, so it spreads by connection from
    // the start polygon.
    if (dtStatusFailed(query_->findPolysAroundCircle(startRef, startAt, 1e9f, &filter_, reach.data(), nullptr,
                                                     nullptr, &reached, static_cast<int>(reach.size()))))
        return false;
    const float target[3] = {to.x, to.y, to.z};
    // Negative means that no point has been found yet, as a squared distance cannot be below 0.
    // The first point is therefore taken, and false is returned if no polygon gave one.
    float best = -1;
    for (int i = 0; i < reached; ++i) {
        float at[3];
        if (dtStatusFailed(
                query_->closestPointOnPoly(reach[static_cast<std::size_t>(i)], target, at, nullptr)))
            continue;
        // Measured to the requested point, not to its snapped place on the mesh. Squared distances
        // sort the same way as real ones and need no square root.
        const float d = dtVdistSqr(at, target);
        if (best < 0 || d < best) {
            best = d;
            end = {at[0], at[1], at[2]};
        }
    }
    return best >= 0;
}

std::unique_ptr<CrowdBackend> MakeCrowdBackend() {
    return std::make_unique<DetourCrowdBackend>();
}

} // namespace engine
