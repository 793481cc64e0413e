// Any bytes as a baked navmesh file, its checksum made right and its hash taken as the scene's,
// so that the bounds on what Detour reads are what is tested: the file is refused with a
// reason, or Detour takes it and answers the queries the game asks without reading astray.
#include "engine/navigation/BakedNavMesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Detour's mesh from the tiles, as NavMesh builds it; null when Detour refuses them.
dtNavMesh* DetourMesh(const engine::BakedNavMesh& baked) {
    dtNavMesh* mesh = dtAllocNavMesh();
    auto copy = [](const std::vector<unsigned char>& tile) {
        auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
        std::memcpy(data, tile.data(), tile.size());
        return data;
    };
    bool ok = false;
    if (!baked.tiled) {
        unsigned char* data = copy(baked.tiles[0]);
        ok = dtStatusSucceed(mesh->init(data, static_cast<int>(baked.tiles[0].size()), DT_TILE_FREE_DATA));
        if (!ok) dtFree(data);
    } else if (dtStatusSucceed(mesh->init(reinterpret_cast<const dtNavMeshParams*>(&baked.params)))) {
        ok = true;
        for (const auto& tile : baked.tiles) {
            unsigned char* data = copy(tile);
            if (dtStatusFailed(
                    mesh->addTile(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA, 0, nullptr)))
                dtFree(data);
        }
    }
    if (!ok) {
        dtFreeNavMesh(mesh);
        return nullptr;
    }
    return mesh;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using engine::BakedNavMesh;
    std::vector<unsigned char> bytes(data, data + size);
    std::uint64_t hash = 0;
    if (bytes.size() >= 28) {
        std::memcpy(&hash, bytes.data() + 12, sizeof hash);
        const std::uint64_t sum = BakedNavMesh::Checksum(std::span(bytes).first(bytes.size() - 8));
        std::memcpy(bytes.data() + bytes.size() - 8, &sum, sizeof sum);
    }
    BakedNavMesh baked;
    std::string why;
    const BakedNavMesh::Read read = baked.Parse(bytes, hash, why);
    if (read != BakedNavMesh::Read::Loaded) {
        if (why.empty() || !baked.tiles.empty()) __builtin_trap(); // a refusal says why, keeps nothing
        return 0;
    }
    dtNavMesh* mesh = DetourMesh(baked);
    if (!mesh) return 0;
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    if (dtStatusSucceed(query->init(mesh, 256))) {
        dtQueryFilter filter;
        const float extents[3] = {50, 50, 50};
        // Points across the first tile's bounds.
        float lo[3], hi[3];
        std::memcpy(lo, baked.tiles[0].data() + 72, sizeof lo);
        std::memcpy(hi, baked.tiles[0].data() + 84, sizeof hi);
        dtPolyRef refs[3] = {};
        float at[3][3];
        for (int i = 0; i < 3; ++i) {
            const float t = static_cast<float>(i) / 2;
            const float p[3] = {lo[0] + (hi[0] - lo[0]) * t, (lo[1] + hi[1]) / 2,
                                lo[2] + (hi[2] - lo[2]) * t};
            query->findNearestPoly(p, extents, &filter, &refs[i], at[i]);
        }
        if (refs[0] && refs[2]) {
            dtPolyRef path[64];
            int count = 0;
            query->findPath(refs[0], refs[2], at[0], at[2], &filter, path, &count, 64);
            float straight[64 * 3];
            int corners = 0;
            if (count > 0)
                query->findStraightPath(at[0], at[2], path, count, straight, nullptr, nullptr, &corners, 64);
            dtPolyRef around[64];
            int reached = 0;
            query->findPolysAroundCircle(refs[0], at[0], 20, &filter, around, nullptr, nullptr, &reached, 64);
            for (int i = 0; i < reached; ++i) {
                float closest[3];
                query->closestPointOnPoly(around[i], at[1], closest, nullptr);
            }
            float h = 0;
            query->getPolyHeight(refs[1] ? refs[1] : refs[0], at[0], &h);
        }
    }
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    return 0;
}
