#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace engine {

// Detour's tile data as dtCreateNavMeshData lays it out (format version 7, 32-bit polygon
// references): a header, then vertices, polygons, links, detail meshes, detail vertices, detail
// triangles, BV nodes and off-mesh connections, each section padded to 4 bytes. NavMesh.cpp
// checks these against Detour's own structures.
namespace detour_layout {
inline constexpr std::int32_t kMagic = 'D' << 24 | 'N' << 16 | 'A' << 8 | 'V';
inline constexpr std::int32_t kVersion = 7;
inline constexpr std::size_t kHeaderSize = 100, kPolySize = 32, kLinkSize = 12, kPolyDetailSize = 12;
inline constexpr std::size_t kBvNodeSize = 16, kOffMeshConSize = 36;
inline constexpr int kVertsPerPolygon = 6;
// dtMeshHeader's fields, by byte offset.
inline constexpr std::size_t kPolyCount = 24, kBmin = 72, kBmax = 84;
} // namespace detour_layout

// Whether a tile's data is safe to give Detour: every count in its header agrees with the
// tile's size, and every index inside it (polygon vertices and neighbours, detail meshes and
// triangles, BV nodes, off-mesh connections) stays inside its section. False with why.
bool CheckBakedTile(std::span<const unsigned char> tile, std::string& why);

// Baked coordinates lie within this far of the origin: far beyond any level, and far below where
// Detour's squared distances overflow a float.
inline constexpr float kMaxBakedCoordinate = 1e6f;

// What the mesh around a tile needs of its header, from a tile that passed CheckBakedTile.
struct BakedTileHeader {
    int x = 0, y = 0, polyCount = 0;
    float bmin[3] = {}, bmax[3] = {};
};
BakedTileHeader ReadBakedTileHeader(std::span<const unsigned char> tile);

} // namespace engine
