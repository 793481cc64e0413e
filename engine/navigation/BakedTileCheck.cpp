/*
 * Checks that a tile's bytes are consistent before the loader takes them, and reads the few header
 * fields the loader needs. CheckBakedTile works from the outside in: header size, magic and
 * version, counts, then the exact total size those counts imply. Only once that size matches do
 * the later steps index into the sections, with no further size checks of their own. The first
 * failure ends the check and puts its reason in why; a tile that passes leaves why untouched.
 */
#include "engine/navigation/BakedTileCheck.h"

#include <cmath>
#include <cstring>

namespace engine {

namespace {

using namespace detour_layout;

// No level comes near this many of anything; it keeps every size below in 64 bits.
constexpr std::int64_t kMaxCount = 1 << 20;
// Detail vertices sit on the heightfield, a hair outside the polygon bounds at most.
constexpr float kBoundsSlack = 0.01f;

// Copies the value out, since the bytes may not be aligned for T. The caller must know that offset
// + sizeof(T) lies inside d.
template <class T> T At(std::span<const unsigned char> d, std::size_t offset) {
    T v;
    std::memcpy(&v, d.data() + offset, sizeof v);
    return v;
}

// Rounds up to a multiple of four: 5 gives 8 and 8 stays 8.
std::uint64_t Align4(std::uint64_t n) {
    return (n + 3) & ~std::uint64_t{3};
}

bool Finite(std::span<const unsigned char> d, std::size_t offset, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (!std::isfinite(At<float>(d, offset + i * 4))) return false;
    return true;
}

// Filled by one memcpy from kPolyCount on, so the order and width of these nine fields must match
// the tile's bytes.
struct Header {
    std::int32_t polyCount, vertCount, maxLinkCount, detailMeshCount, detailVertCount, detailTriCount;
    std::int32_t bvNodeCount, offMeshConCount, offMeshBase;
};

bool Fail(std::string& why, std::string text) {
    why = std::move(text);
    return false;
}

} // namespace

// Checks nothing itself: the tile must already be known to hold a whole header.
BakedTileHeader ReadBakedTileHeader(std::span<const unsigned char> tile) {
    BakedTileHeader h;
    h.x = At<std::int32_t>(tile, 8);
    h.y = At<std::int32_t>(tile, 12);
    h.polyCount = At<std::int32_t>(tile, kPolyCount);
    std::memcpy(h.bmin, tile.data() + kBmin, sizeof h.bmin);
    std::memcpy(h.bmax, tile.data() + kBmax, sizeof h.bmax);
    return h;
}

bool CheckBakedTile(std::span<const unsigned char> d, std::string& why) {
    if (d.size() < kHeaderSize) return Fail(why, "a tile is shorter than its header");
    if (At<std::int32_t>(d, 0) != kMagic || At<std::int32_t>(d, 4) != kVersion)
        return Fail(why, "a tile is not Detour's version " + std::to_string(kVersion) + " data");
    Header h;
    std::memcpy(&h, d.data() + kPolyCount, sizeof h);
    const std::pair<const char*, std::int32_t> counts[] = {{"polygon", h.polyCount},
                                                           {"vertex", h.vertCount},
                                                           {"link", h.maxLinkCount},
                                                           {"detail mesh", h.detailMeshCount},
                                                           {"detail vertex", h.detailVertCount},
                                                           {"detail triangle", h.detailTriCount},
                                                           {"BV node", h.bvNodeCount},
                                                           {"off-mesh connection", h.offMeshConCount},
                                                           {"off-mesh base", h.offMeshBase}};
    for (auto& [name, n] : counts)
        if (n < 0 || n > kMaxCount)
            return Fail(why,
                        std::string("a tile's ") + name + " count " + std::to_string(n) + " is out of range");
    // Detour writes the end of the link list before it looks at anything else.
    if (h.polyCount == 0 || h.maxLinkCount == 0) return Fail(why, "a tile has no polygons or no links");
    // Ground polygons come first and off-mesh ones after them, with one detail mesh per ground
    // polygon: 10 polygons with 2 off-mesh connections need a base of 8 and 8 detail meshes.
    if (std::int64_t{h.offMeshBase} + h.offMeshConCount != h.polyCount || h.detailMeshCount != h.offMeshBase)
        return Fail(why, "a tile's polygon, off-mesh and detail mesh counts disagree");

    // Each section starts where the one before it ends, rounded up to four bytes, so these lines
    // must keep the order of the sections in the tile.
    const std::uint64_t verts = kHeaderSize;
    const std::uint64_t polys = verts + Align4(12ull * static_cast<std::uint64_t>(h.vertCount));
    const std::uint64_t links = polys + Align4(kPolySize * static_cast<std::uint64_t>(h.polyCount));
    const std::uint64_t details = links + Align4(kLinkSize * static_cast<std::uint64_t>(h.maxLinkCount));
    const std::uint64_t detailVerts =
        details + Align4(kPolyDetailSize * static_cast<std::uint64_t>(h.detailMeshCount));
    const std::uint64_t detailTris =
        detailVerts + Align4(12ull * static_cast<std::uint64_t>(h.detailVertCount));
    const std::uint64_t bvNodes = detailTris + Align4(4ull * static_cast<std::uint64_t>(h.detailTriCount));
    const std::uint64_t offMesh = bvNodes + Align4(kBvNodeSize * static_cast<std::uint64_t>(h.bvNodeCount));
    const std::uint64_t end =
        offMesh + Align4(kOffMeshConSize * static_cast<std::uint64_t>(h.offMeshConCount));
    // With the total exact, an index below its count lies inside the data, which the loops below
    // rely on.
    if (end != d.size())
        return Fail(why, "a tile's counts need " + std::to_string(end) + " bytes but it has " +
                             std::to_string(d.size()));

    // The header's numbers: the bounds, and the factor that quantizes them into 16 bits.
    if (!Finite(d, 60, 10)) return Fail(why, "a tile's header holds a number that is not finite");
    const float qfac = At<float>(d, 96);
    float lo[3], hi[3];
    for (std::size_t k = 0; k < 3; ++k) {
        lo[k] = At<float>(d, kBmin + k * 4);
        hi[k] = At<float>(d, kBmax + k * 4);
        // The factor matters only with BV nodes. At 5 per metre, an extent of 13000 m gives 65001
        // and stays within 16 bits, while 13107 m gives 65536 and is refused.
        if (lo[k] > hi[k] || lo[k] < -kMaxBakedCoordinate || hi[k] > kMaxBakedCoordinate ||
            (h.bvNodeCount > 0 && !(qfac > 0 && qfac * (hi[k] - lo[k]) + 1 < 65535)))
            return Fail(why, "a tile's bounds are out of order or too large");
    }
    // Every vertex inside them: Detour's distances are squares, and from a vertex far out they
    // overflow, leaving its nearest-edge search with no edge (and a null pointer) at all.
    auto inside = [&](std::size_t at, std::int32_t count) {
        for (std::int32_t v = 0; v < count; ++v)
            for (std::size_t k = 0; k < 3; ++k) {
                const float x = At<float>(d, at + static_cast<std::size_t>(v) * 12 + k * 4);
                // Written as a negated range so that a NaN, for which both comparisons are false,
                // is refused too.
                if (!(x >= lo[k] - kBoundsSlack && x <= hi[k] + kBoundsSlack)) return false;
            }
        return true;
    };
    if (!inside(verts, h.vertCount) || !inside(detailVerts, h.detailVertCount))
        return Fail(why, "a tile has a vertex outside its bounds");

    for (std::int32_t i = 0; i < h.polyCount; ++i) {
        const std::size_t p = polys + static_cast<std::size_t>(i) * kPolySize;
        const int vc = d[p + 30];
        // The top two bits of byte 31 are the type: 0x43 gives 1, an off-mesh connection.
        const int type = d[p + 31] >> 6;
        const bool ground = i < h.offMeshBase;
        if (ground ? (type != 0 || vc < 3 || vc > kVertsPerPolygon) : (type != 1 || vc != 2))
            return Fail(why, "polygon " + std::to_string(i) + " has the wrong kind or number of vertices");
        for (int k = 0; k < vc; ++k) {
            const auto v = At<std::uint16_t>(d, p + 4 + 2 * static_cast<std::size_t>(k));
            const auto nei = At<std::uint16_t>(d, p + 16 + 2 * static_cast<std::size_t>(k));
            if (v >= h.vertCount)
                return Fail(why, "polygon " + std::to_string(i) + " names a vertex past the last");
            // With the top bit set, the edge lies on the tile's border and the low byte is a side
            // from 0 to 7. Otherwise this is a polygon number counted from 1, with 0 for none, so
            // a value equal to polyCount is still in range.
            if ((nei & 0x8000) ? (nei & 0xff) > 7 : nei > h.polyCount)
                return Fail(why, "polygon " + std::to_string(i) + " names a neighbour that is not there");
        }
    }
    for (std::int32_t i = 0; i < h.detailMeshCount; ++i) {
        const std::size_t m = details + static_cast<std::size_t>(i) * kPolyDetailSize;
        const auto vertBase = At<std::uint32_t>(d, m), triBase = At<std::uint32_t>(d, m + 4);
        const unsigned vertCount = d[m + 8], triCount = d[m + 9];
        // Added in 64 bits: a base of 0xFFFFFFFF plus 1 would wrap to 0 in 32 bits and pass.
        if (std::uint64_t{vertBase} + vertCount > static_cast<std::uint64_t>(h.detailVertCount) ||
            std::uint64_t{triBase} + triCount > static_cast<std::uint64_t>(h.detailTriCount))
            return Fail(why, "detail mesh " + std::to_string(i) + " reaches past its vertices or triangles");
        const unsigned polyVerts = d[polys + static_cast<std::size_t>(i) * kPolySize + 30];
        // The nearest point off a polygon is looked for on its detail triangles' boundary
        // edges; without one, Detour reads through a null pointer.
        bool boundary = false;
        for (unsigned t = 0; t < triCount; ++t) {
            const std::size_t tri = detailTris + (std::size_t{triBase} + t) * 4;
            for (unsigned k = 0; k < 3; ++k) {
                // Indices count the polygon's own vertices first and the detail ones after: with 5
                // and 2, 0 to 6 are valid.
                if (d[tri + k] >= polyVerts + vertCount)
                    return Fail(why,
                                "detail mesh " + std::to_string(i) + " has a triangle past its vertices");
                // The fourth byte holds two bits per edge, the lower one marking a boundary: 0x04
                // marks edge 1.
                boundary = boundary || ((d[tri + 3] >> (2 * k)) & 1) != 0;
            }
        }
        // A mesh with no triangles is refused here as well.
        if (!boundary) return Fail(why, "detail mesh " + std::to_string(i) + " has no boundary edge");
    }
    for (std::int32_t n = 0; n < h.bvNodeCount; ++n) {
        // A negative value is the number of nodes to move on by, this one included: of 15 nodes,
        // node 0 may skip 15 and node 10 at most 5. Negating in 64 bits keeps the lowest 32-bit
        // value from overflowing.
        const auto i = At<std::int32_t>(d, bvNodes + static_cast<std::size_t>(n) * kBvNodeSize + 12);
        // A leaf names a polygon; an inner node skips its subtree, which ends inside the tree.
        if (i >= 0 ? i >= h.polyCount : -std::int64_t{i} > h.bvNodeCount - n)
            return Fail(why, "BV node " + std::to_string(n) + " points outside the tile");
    }
    for (std::int32_t c = 0; c < h.offMeshConCount; ++c) {
        const std::size_t o = offMesh + static_cast<std::size_t>(c) * kOffMeshConSize;
        // The index follows seven floats, the two end points and the radius. It must name an
        // off-mesh polygon, so one below offMeshBase is refused.
        const auto poly = At<std::uint16_t>(d, o + 28);
        bool near = Finite(d, o, 7);
        for (std::size_t k = 0; near && k < 7; ++k)
            near = std::fabs(At<float>(d, o + k * 4)) <= kMaxBakedCoordinate;
        if (!near || poly < h.offMeshBase || poly >= h.polyCount)
            return Fail(why, "off-mesh connection " + std::to_string(c) + " is out of range");
    }
    return true;
}

} // namespace engine
