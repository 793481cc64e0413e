#include "engine/navigation/BakedNavMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

constexpr char kMagic[8] = {'D', 'E', 'C', 'O', 'Y', 'N', 'A', 'V'};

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
        Value(static_cast<std::uint64_t>(v.size()));
        Bytes(v.data(), v.size() * sizeof(T));
    }
};

} // namespace

NavBuildSettings NavBuildSettings::For(const WalkableGeometry& geo) {
    NavBuildSettings s;
    s.walkableHeight = static_cast<int>(std::ceil(kAgentHeight / s.ch));
    s.walkableClimb = static_cast<int>(std::floor(kAgentClimb / s.ch));
    s.walkableRadius = static_cast<int>(std::ceil(kAgentRadius / s.cs));
    s.maxEdgeLen = static_cast<int>(12 / s.cs);
    s.detailSampleDist = s.cs * 6;
    s.detailSampleMaxError = s.ch;
    // As rcCalcBounds and rcCalcGridSize.
    std::copy_n(geo.verts.data(), 3, s.bmin);
    std::copy_n(geo.verts.data(), 3, s.bmax);
    for (std::size_t i = 3; i + 2 < geo.verts.size(); i += 3)
        for (std::size_t k = 0; k < 3; ++k) {
            s.bmin[k] = std::min(s.bmin[k], geo.verts[i + k]);
            s.bmax[k] = std::max(s.bmax[k], geo.verts[i + k]);
        }
    s.bmax[1] += kAgentHeight; // room above the highest floor
    s.width = static_cast<int>((s.bmax[0] - s.bmin[0]) / s.cs + 0.5f);
    s.height = static_cast<int>((s.bmax[2] - s.bmin[2]) / s.cs + 0.5f);
    return s;
}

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

BakedNavMesh::Read BakedNavMesh::Load(const std::string& path, std::uint64_t hash) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Read::Missing;
    auto read = [&](auto& v) { in.read(reinterpret_cast<char*>(&v), sizeof v); };
    char magic[8];
    std::uint32_t version = 0, isTiled = 0, count = 0;
    std::uint64_t stored = 0;
    in.read(magic, sizeof magic);
    read(version);
    read(stored);
    read(isTiled);
    read(params);
    read(count);
    if (!in || std::memcmp(magic, kMagic, sizeof magic) != 0 || version != kVersion || stored != hash ||
        count == 0 || count > 65536)
        return Read::Stale;
    tiled = isTiled != 0;
    tiles.assign(count, {});
    for (auto& tile : tiles) {
        std::uint32_t bytes = 0;
        read(bytes);
        if (!in || bytes == 0 || bytes > (1u << 30)) return Read::Stale;
        tile.resize(bytes);
        in.read(reinterpret_cast<char*>(tile.data()), bytes);
    }
    if (!in || in.peek() != std::char_traits<char>::eof()) return Read::Stale;
    return Read::Loaded;
}

bool BakedNavMesh::Save(const std::string& path, std::uint64_t hash, std::string& error) const {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        auto write = [&](const auto& v) { out.write(reinterpret_cast<const char*>(&v), sizeof v); };
        out.write(kMagic, sizeof kMagic);
        write(kVersion);
        write(hash);
        write(static_cast<std::uint32_t>(tiled ? 1 : 0));
        write(params);
        write(static_cast<std::uint32_t>(tiles.size()));
        for (auto& tile : tiles) {
            write(static_cast<std::uint32_t>(tile.size()));
            out.write(reinterpret_cast<const char*>(tile.data()), static_cast<std::streamsize>(tile.size()));
        }
        out.close();
        if (!out) {
            std::filesystem::remove(temp);
            error = path + ": cannot write the baked navigation mesh";
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp);
        error = path + ": cannot write the baked navigation mesh (" + ec.message() + ")";
        return false;
    }
    return true;
}

} // namespace engine
