#include "engine/render/FloorShadows.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace engine::render {

namespace {

float Cross(const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// The convex hull of a box's eight cast corners, counter-clockwise (Andrew's monotone chain).
void Hull(std::array<glm::vec2, 8> p, std::vector<glm::vec2>& out) {
    std::sort(p.begin(), p.end(),
              [](const glm::vec2& a, const glm::vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::array<glm::vec2, 2 * 8> h;
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    for (std::size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && Cross(h[k - 2], h[k - 1], p[i]) <= 0)
            --k;
        h[k++] = p[i];
    }
    out.assign(h.begin(), h.begin() + static_cast<std::ptrdiff_t>(k > 1 ? k - 1 : k));
}

} // namespace

void FloorShadow(const WallBox& wall, const glm::vec3& light, std::vector<glm::vec2>& out) {
    out.clear();
    if (light.y >= -1e-4f) return;
    std::array<glm::vec2, 8> points;
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 corner{i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1, 1};
        const glm::vec3 p = glm::vec3(wall.boxToWorld * corner);
        // Along the light down to the floor; a corner below it stays where it is.
        const float t = std::max(p.y, 0.0f) / -light.y;
        points[static_cast<std::size_t>(i)] = {p.x + light.x * t, p.z + light.z * t};
    }
    Hull(points, out);
}

} // namespace engine::render
