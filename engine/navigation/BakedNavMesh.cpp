/*
 * Turns a navigation mesh into a checksummed byte file and back, and derives the build settings
 * whose hash ties that file to its geometry. For computes the settings, Hash covers them with the
 * geometry, and the result is stored by Save and compared by Load. Saving runs Serialize, writes a
 * temporary file and renames it; loading reads the whole file, and Parse accepts it only after
 * checking its parts in turn. Serialize and Parse must agree field by field, so a change of layout
 * in one needs the same change in the other and a new kVersion.
 */
#include "engine/navigation/BakedNavMesh.h"
#include "engine/navigation/BakedTileCheck.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <unistd.h>

namespace engine {

namespace {

constexpr char kMagic[8] = {'D', 'E', 'C', 'O', 'Y', 'N', 'A', 'V'};

// Hashes bytes as they lie in memory, so a type with padding must not be passed to Value: its
// padding bytes may differ between equal values.
struct Hasher {
    std::uint64_t h = 1469598103934665603ull; // FNV-1a
    void Bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    template <class T> void Value(const T& v) { Bytes(&v, sizeof v); }
    // The count as 64 bits, so the 32-bit browser build hashes as the native one.
    template <class T> void Values(const std::vector<T>& v) {
        // The count marks where one list ends, so the same bytes split differently between two
        // lists hash differently.
        Value(static_cast<std::uint64_t>(v.size()));
        Bytes(v.data(), v.size() * sizeof(T));
    }
};

} // namespace

NavBuildSettings NavBuildSettings::For(const WalkableGeometry& geo) {
    NavBuildSettings s;
    // Height and radius round up and climb rounds down, which errs towards too little walkable
    // space: 1.8 m over 0.2 m cells is 9, 0.35 m gives 1.75 and so 2, and a climb of 0.4 m is 2.
    s.walkableHeight = static_cast<int>(std::ceil(kAgentHeight / s.ch));
    s.walkableClimb = static_cast<int>(std::floor(kAgentClimb / s.ch));
    s.walkableRadius = static_cast<int>(std::ceil(kAgentRadius / s.cs));
    s.maxEdgeLen = static_cast<int>(12 / s.cs);
    s.detailSampleDist = s.cs * 6;
    s.detailSampleMaxError = s.ch;
    // As rcCalcBounds and rcCalcGridSize.
    std::copy_n(geo.verts.data(), 3, s.bmin);
    // Both corners start at the first vertex, so the loop begins at the second; with no vertex at
    // all these copies would read past an empty list.
    std::copy_n(geo.verts.data(), 3, s.bmax);
    for (std::size_t i = 3; i + 2 < geo.verts.size(); i += 3)
        for (std::size_t k = 0; k < 3; ++k) {
            s.bmin[k] = std::min(s.bmin[k], geo.verts[i + k]);
            s.bmax[k] = std::max(s.bmax[k], geo.verts[i + k]);
        }
    s.bmax[1] += kAgentHeight; // room above the highest floor
    // Rounds to the nearest whole cell: 10.25 m over 0.2 m cells is 51.25, and adding 0.5 before
    // the cut gives 51.
    s.width = static_cast<int>((s.bmax[0] - s.bmin[0]) / s.cs + 0.5f);
    s.height = static_cast<int>((s.bmax[2] - s.bmin[2]) / s.cs + 0.5f);
    return s;
}

// The order of the values is part of the hash, so reordering or adding one makes existing baked
// files stale.
std::uint64_t NavBuildSettings::Hash(const WalkableGeometry& geo) const {
    Hasher h;
    h.Value(BakedNavMesh::kVersion);
    for (float f : {cs, ch, walkableSlopeAngle, maxSimplificationError, detailSampleDist,
                    detailSampleMaxError, kAgentHeight, kAgentRadius, kAgentClimb})
        h.Value(f);
    for (int i : {walkableHeight, walkableClimb, walkableRadius, maxEdgeLen, minRegionArea, mergeRegionArea,
                  maxVertsPerPoly, width, height})
        h.Value(i);
    h.Bytes(bmin, sizeof bmin);
    h.Bytes(bmax, sizeof bmax);
    h.Values(geo.verts);
    h.Values(geo.tris);
    h.Values(geo.areas);
    return h.h;
}

std::uint64_t BakedNavMesh::Checksum(std::span<const unsigned char> bytes) {
    Hasher h;
    h.Bytes(bytes.data(), bytes.size());
    return h.h;
}

// Returns before Parse leave the members as they were, and Missing leaves why alone too. The size
// is checked before the buffer is allocated, so an oversized file costs no memory.
BakedNavMesh::Read BakedNavMesh::Load(const std::string& path, std::uint64_t hash, std::string& why) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return Read::Missing;
    if (!std::filesystem::is_regular_file(path, ec)) {
        why = "it is not a regular file";
        return Read::Damaged;
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileBytes) {
        why = ec ? "its size cannot be read (" + ec.message() + ")"
                 : "it is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        return Read::Damaged;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        why = "it cannot be read";
        return Read::Damaged;
    }
    return Parse(bytes, hash, why);
}

BakedNavMesh::Read BakedNavMesh::Parse(std::span<const unsigned char> bytes, std::uint64_t hash,
                                       std::string& why) {
    *this = {};
    std::size_t at = 0;
    auto read = [&](auto& v) {
        // at never passes the end, so the subtraction cannot wrap below zero.
        if (bytes.size() - at < sizeof v) return false;
        std::memcpy(&v, bytes.data() + at, sizeof v);
        at += sizeof v;
        return true;
    };
    // Clears what was read so far, so a refused file leaves an empty mesh and not half of one.
    auto damaged = [&](std::string text) {
        *this = {};
        why = std::move(text);
        return Read::Damaged;
    };
    char magic[sizeof kMagic];
    std::uint32_t version = 0, isTiled = 0, count = 0;
    std::uint64_t stored = 0, checksum = 0;
    if (!read(magic) || std::memcmp(magic, kMagic, sizeof magic) != 0)
        return damaged("it is not a baked navigation mesh");
    // Checked before the checksum, so a file of another version is reported as stale whatever its
    // layout after this field.
    if (!read(version) || version != kVersion) {
        why = "was baked by another version of the game";
        return Read::Stale;
    }
    if (bytes.size() < at + sizeof checksum) return damaged("it is cut short");
    // The last 8 bytes are the checksum; the rest is what it covers, including the magic and
    // version already read.
    const auto body = bytes.first(bytes.size() - sizeof checksum);
    std::memcpy(&checksum, body.data() + body.size(), sizeof checksum);
    if (checksum != Checksum(body)) return damaged("its checksum does not match");
    // From here the reads end where the checksum starts, so no tile size can reach into it. at
    // stays valid, as the front of the span has not moved.
    bytes = body;
    if (!read(stored) || !read(isTiled) || !read(params) || !read(count)) return damaged("it is cut short");
    if (stored != hash) {
        *this = {};
        why = "was baked from other geometry or settings";
        return Read::Stale;
    }
    if (isTiled > 1) return damaged("its tiled flag is neither 0 nor 1");
    tiled = isTiled != 0;
    if (count == 0 || count > kMaxTiles || (!tiled && count != 1))
        return damaged("its tile count " + std::to_string(count) + " is out of range");
    if (tiled) {
        // Detour allocates maxTiles before it looks further, and needs room in a 32-bit
        // reference for the tile, the polygon and at least 10 bits of salt.
        auto bits = [](std::int64_t n) {
            // Finds the smallest b with 2^b at least n: 1 gives 0, 1000 gives 10 and 4096 gives
            // 12. With 4096 tiles, 1024 polygons just fit the 22 bits (12 + 10), while 1025 need
            // 11 and are refused.
            int b = 0;
            while ((std::int64_t{1} << b) < n)
                ++b;
            return b;
        };
        auto near = [](float v) { return std::isfinite(v) && std::fabs(v) <= kMaxBakedCoordinate; };
        // A query looks at every tile its box touches: tiles much smaller than an agent's
        // search box would make every query visit millions of them.
        auto size = [](float v) { return std::isfinite(v) && v >= kMinTileSize && v <= kMaxBakedCoordinate; };
        if (!near(params.orig[0]) || !near(params.orig[1]) || !near(params.orig[2]) ||
            !size(params.tileWidth) || !size(params.tileHeight) || params.maxTiles < 1 ||
            params.maxTiles > static_cast<int>(kMaxTiles) ||
            static_cast<std::uint32_t>(params.maxTiles) < count || params.maxPolys < 1 ||
            bits(params.maxTiles) + bits(params.maxPolys) > 22)
            return damaged("its tiled mesh parameters are out of range");
    }
    tiles.assign(count, {});
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        std::uint32_t size = 0;
        if (!read(size) || size > bytes.size() - at) return damaged("it is cut short");
        const auto data = bytes.subspan(at, size);
        at += size;
        std::string problem;
        // Must pass before ReadBakedTileHeader, which reads fixed offsets without checking the
        // size.
        if (!CheckBakedTile(data, problem)) return damaged(problem + " (tile " + std::to_string(i) + ")");
        const BakedTileHeader header = ReadBakedTileHeader(data);
        if (tiled && (header.polyCount > params.maxPolys || header.x < 0 || header.y < 0 ||
                      header.x >= static_cast<int>(kMaxTiles) || header.y >= static_cast<int>(kMaxTiles)))
            return damaged("tile " + std::to_string(i) +
                           " lies off the mesh's grid or has too many polygons");
        // A single tile is its own grid, as wide as its bounds.
        if (!tiled && (header.bmax[0] - header.bmin[0] < kMinTileSize ||
                       header.bmax[2] - header.bmin[2] < kMinTileSize))
            return damaged("its single tile is narrower than " + std::to_string(kMinTileSize) + " m");
        tiles[i].assign(data.begin(), data.end());
    }
    if (at != bytes.size()) return damaged("it has bytes after its last tile");
    return Read::Loaded;
}

std::vector<unsigned char> BakedNavMesh::Serialize(std::uint64_t hash) const {
    std::vector<unsigned char> out;
    auto put = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        out.insert(out.end(), b, b + n);
    };
    auto write = [&](const auto& v) { put(&v, sizeof v); };
    put(kMagic, sizeof kMagic);
    write(kVersion);
    write(hash);
    write(static_cast<std::uint32_t>(tiled ? 1 : 0));
    write(params);
    write(static_cast<std::uint32_t>(tiles.size()));
    for (auto& tile : tiles) {
        write(static_cast<std::uint32_t>(tile.size()));
        put(tile.data(), tile.size());
    }
    write(Checksum(out));
    return out;
}

bool BakedNavMesh::Save(const std::string& path, std::uint64_t hash, std::string& error) const {
    // Beside the target, so that both are on the same file system and the rename can replace the
    // old file in one step.
    const std::string temp = path + ".tmp";
    const std::vector<unsigned char> bytes = Serialize(hash);
    auto fail = [&](const std::string& what, int err) {
        error = path + ": cannot write the baked navigation mesh (" + what + ": " + std::strerror(err) + ")";
        return false;
    };
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(temp, errno);
    // From here the temporary file is ours to take away again.
    auto drop = [&](const std::string& what, int err) {
        ::unlink(temp.c_str());
        return fail(what, err);
    };
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // errno is kept before close can change it; a write of zero bytes sets none, so EIO is
            // reported for it.
            const int err = n < 0 ? errno : EIO;
            ::close(fd);
            return drop(temp, err);
        }
        done += static_cast<std::size_t>(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    if (::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return drop(temp, err);
    }
    if (::close(fd) != 0) return drop(temp, errno);
    if (::rename(temp.c_str(), path.c_str()) != 0) return drop("renaming " + temp, errno);
    return true;
}

} // namespace engine
