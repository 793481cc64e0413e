/*
 * Makes the built-in shapes in code, so they need no asset file. A name selects a shape, which is
 * put together from quads, discs and profiles spun around the Y axis. Helpers that append to a
 * mesh offset their indices by the vertices already in it, so pieces can follow one another. Faces
 * that meet at a hard edge keep separate vertices, because each vertex holds a single normal.
 */
#include "engine/render/MeshData.h"

#include <array>
#include <cmath>
#include <numbers>

namespace engine::render {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Corners must run around the outline, since the triangles 0-1-2 and 0-2-3 share the diagonal from
// corner 0 to corner 2. On a mesh that already has 4 vertices the new indices are 4, 5, 6, 4, 6,
// 7.
void AddQuad(MeshData& m, const float (&c)[4][3], const float (&n)[3]) {
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (auto& p : c)
        m.vertices.push_back({{p[0], p[1], p[2]}, {n[0], n[1], n[2]}});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        m.indices.push_back(base + i);
}

MeshData Cube() {
    MeshData m;
    const float h = 0.5f;
    AddQuad(m, {{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}}, {0, 0, 1});
    AddQuad(m, {{h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}}, {0, 0, -1});
    AddQuad(m, {{h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}}, {1, 0, 0});
    AddQuad(m, {{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}}, {-1, 0, 0});
    AddQuad(m, {{-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}}, {0, 1, 0});
    AddQuad(m, {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {0, -1, 0});
    return m;
}

// A surface of revolution around Y: profile points (radius, height) from bottom to top, with
// the normal of each profile point given as (radial, up).
MeshData Lathe(const std::vector<std::array<float, 4>>& profile, int segments) {
    MeshData m;
    for (auto& p : profile) {
        // Goes up to segments inclusive: the last vertex repeats the first one's place, so the
        // seam needs no wrap-around index. segments must be above zero, as the angle is divided by
        // it.
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            float ca = std::cos(a), sa = std::sin(a);
            m.vertices.push_back({{p[0] * ca, p[1], p[0] * sa}, {p[2] * ca, p[3], p[2] * sa}});
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    // Comparing r + 1 with the size, not r with size - 1, keeps an empty profile from wrapping
    // around to a huge count.
    for (std::uint32_t r = 0; r + 1 < profile.size(); ++r)
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // With 24 segments row is 25, so r = 1 and s = 3 give 28, 29, 53, 54 and the triangles
            // 28-53-29 and 29-53-54.
            std::uint32_t a = r * row + s, b = a + 1, c = a + row, d = c + 1;
            for (std::uint32_t i : {a, c, b, b, c, d})
                m.indices.push_back(i);
        }
    return m;
}

MeshData Sphere(float radius, float centreLow, float centreHigh, int rings) {
    // Lower half around centreLow, upper half around centreHigh (a capsule when they differ).
    std::vector<std::array<float, 4>> profile;
    for (int i = 0; i <= rings; ++i) {
        // t is a latitude from -90 to 90 degrees; 16 rings step by 11.25. Its cosine and sine are
        // already a unit normal, whatever the radius.
        float t = -kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(rings);
        float c = std::cos(t), s = std::sin(t);
        float centre = t < 0 ? centreLow : centreHigh;
        profile.push_back({radius * c, centre + radius * s, c, s});
        if (i * 2 == rings && centreLow != centreHigh) profile.push_back({radius * c, centreHigh, c, s});
    }
    return Lathe(profile, 24);
}

// The rim gets its own vertices because those of a lathed side have normals pointing outwards, not
// along Y.
void AddDisc(MeshData& m, float y, float radius, float ny, int segments) {
    auto centre = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, {0, ny, 0}});
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)}, {0, ny, 0}});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
        for (std::uint32_t i : {centre, centre + 1 + s, centre + 2 + s})
            m.indices.push_back(i);
}

MeshData Cylinder() {
    MeshData m = Lathe({{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, 24);
    AddDisc(m, 1, 0.5f, 1, 24);
    AddDisc(m, -1, 0.5f, -1, 24);
    return m;
}

MeshData Cone() {
    // Slant normal of a cone 1 high with radius 0.5.
    const float len = std::sqrt(1 + 0.25f);
    // The radius shrinks by 0.5 over a height of 1, so the normal is (1, 0.5) over its length
    // 1.118, about (0.894, 0.447). The tip is a full row of 25 vertices in one place, each with
    // its own direction.
    MeshData m = Lathe({{0.5f, -0.5f, 1 / len, 0.5f / len}, {0, 0.5f, 1 / len, 0.5f / len}}, 24);
    AddDisc(m, -0.5f, 0.5f, -1, 24);
    return m;
}

MeshData Fan(float arcDegrees) {
    MeshData m;
    const int segments = 24;
    // An arc of 90 runs from -45 to 45 degrees in 24 steps of 3.75.
    const float arc = std::fmin(std::fmax(arcDegrees, 1.0f), 360.0f) * kPi / 180;
    m.vertices.push_back({{0, 0, 0}, {0, 1, 0}});
    for (int s = 0; s <= segments; ++s) {
        // Angles measured from +Z towards +X.
        float a = -arc / 2 + arc * static_cast<float>(s) / segments;
        m.vertices.push_back({{std::sin(a), 0, std::cos(a)}, {0, 1, 0}});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s)
        for (std::uint32_t i : {0u, 1 + s, 2 + s})
            m.indices.push_back(i);
    return m;
}

} // namespace

bool IsBuiltInMesh(std::string_view name) {
    // Keep this list in step with the names BuiltInMesh tests for.
    for (std::string_view n : {"cube", "sphere", "capsule", "cylinder", "cone", "plane", "quad", "fan"})
        if (n == name) return true;
    return false;
}

std::optional<MeshData> BuiltInMesh(std::string_view name, float arcDegrees) {
    if (name == "cube") return Cube();
    if (name == "sphere") return Sphere(0.5f, 0, 0, 16);
    if (name == "capsule") return Sphere(0.5f, -0.5f, 0.5f, 16);
    if (name == "cylinder") return Cylinder();
    if (name == "cone") return Cone();
    if (name == "fan") return Fan(arcDegrees);
    if (name == "plane") {
        MeshData m;
        AddQuad(m, {{-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {-5, 0, -5}}, {0, 1, 0});
        return m;
    }
    if (name == "quad") {
        MeshData m;
        AddQuad(m, {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}}, {0, 0, -1});
        return m;
    }
    return std::nullopt;
}

} // namespace engine::render
