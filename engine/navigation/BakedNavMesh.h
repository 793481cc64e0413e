#pragma once

#include "engine/navigation/WalkableGeometry.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// What both navigation backends build with, so a mesh baked natively is the one the browser
// would build: the sizes of a person and Recast's settings for the level's bounds.
struct NavBuildSettings {
    static constexpr float kCellSize = 0.2f;
    static constexpr float kCellHeight = 0.2f;
    static constexpr float kAgentHeight = 1.8f;
    static constexpr float kAgentRadius = 0.35f;
    static constexpr float kAgentClimb = 0.4f;

    float cs = kCellSize, ch = kCellHeight, walkableSlopeAngle = WalkableGeometry::kMaxSlope;
    float maxSimplificationError = 1.3f, detailSampleDist = 0, detailSampleMaxError = 0;
    int walkableHeight = 0, walkableClimb = 0, walkableRadius = 0, maxEdgeLen = 0;
    int minRegionArea = 8 * 8, mergeRegionArea = 20 * 20, maxVertsPerPoly = 6;
    int width = 0, height = 0; // cells
    float bmin[3] = {}, bmax[3] = {};

    // The settings for this geometry (which has at least one vertex).
    static NavBuildSettings For(const WalkableGeometry& geo);
    // What a build depends on: the walkable geometry and every setting.
    std::uint64_t Hash(const WalkableGeometry& geo) const;
};

// A baked mesh file: a magic, the format version, the hash of what it was built from, whether
// the mesh is tiled, Detour's mesh parameters (used when tiled), the number of tiles, then each
// tile's size and its data as dtCreateNavMeshData made it, and last a checksum of all before it.
// Detour trusts its tile data blindly, so a file is only taken when the checksum matches and
// every count and size in it fits (BakedTileCheck.h).
struct BakedNavMesh {
    static constexpr std::uint32_t kVersion = 3;
    // Far above any level's mesh (the biggest shipped one is tens of KB).
    static constexpr std::size_t kMaxFileBytes = 64u << 20;
    static constexpr std::uint32_t kMaxTiles = 4096;
    // The narrowest tile (m); the game's tiles are 51.2 m, a level's single tile far wider.
    static constexpr float kMinTileSize = 0.5f;
    // Detour's dtNavMeshParams, byte for byte.
    struct Params {
        float orig[3] = {};
        float tileWidth = 0, tileHeight = 0;
        int maxTiles = 0, maxPolys = 0;
    };
    // Missing: no file. Stale: made by another version or from other geometry or settings.
    // Damaged: not what a bake writes (why says what is wrong).
    enum class Read { Missing, Stale, Damaged, Loaded };

    bool tiled = false;
    Params params;
    std::vector<std::vector<unsigned char>> tiles;

    // Loads the file when it was baked from what has this hash.
    Read Load(const std::string& path, std::uint64_t hash, std::string& why);
    // The same from the file's bytes.
    Read Parse(std::span<const unsigned char> bytes, std::uint64_t hash, std::string& why);
    // The file's bytes, checksum and all.
    std::vector<unsigned char> Serialize(std::uint64_t hash) const;
    // Written beside and renamed over, so a reader never sees half a file; every write is checked
    // through to the close. False with the reason in error.
    bool Save(const std::string& path, std::uint64_t hash, std::string& error) const;

    // The checksum a file ends with: over all of its bytes before it.
    static std::uint64_t Checksum(std::span<const unsigned char> bytes);
};

} // namespace engine
