#include "engine/render/ShadowFit.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::render {

namespace {

// How far from the eye the map reaches at most: a view over the horizon still gets a map.
constexpr float kReach = 60;

} // namespace

ShadowFit FitShadowMap(const glm::mat4& cameraViewProjection, const glm::vec3& lightDirection, int texels,
                       float floorY, float topY) {
    const glm::vec3 dir = glm::normalize(lightDirection);
    const glm::mat4 inverse = glm::inverse(cameraViewProjection);
    // The view's corners, near (0-3) and far (4-7), the far ones no further than kReach.
    glm::vec3 c[8];
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 p = inverse * glm::vec4(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1, 1);
        c[i] = glm::vec3(p) / p.w;
    }
    for (int i = 0; i < 4; ++i)
        if (glm::distance(c[i], c[i + 4]) > kReach)
            c[i + 4] = c[i] + glm::normalize(c[i + 4] - c[i]) * kReach;
    // Where the view's twelve edges run between the two heights.
    static constexpr int kEdges[12][2] = {{0, 4}, {1, 5}, {2, 6}, {3, 7}, {0, 1}, {1, 3},
                                          {3, 2}, {2, 0}, {4, 5}, {5, 7}, {7, 6}, {6, 4}};
    // Kept on the stack: a frame allocates nothing.
    std::array<glm::vec3, 24> seen;
    std::size_t count = 0;
    for (const auto& e : kEdges) {
        const glm::vec3 a = c[e[0]], b = c[e[1]];
        float lo = 0, hi = 1;
        if (std::fabs(b.y - a.y) < 1e-6f) {
            if (a.y < floorY || a.y > topY) continue;
        } else {
            const float t0 = (floorY - a.y) / (b.y - a.y), t1 = (topY - a.y) / (b.y - a.y);
            lo = std::max(lo, std::min(t0, t1));
            hi = std::min(hi, std::max(t0, t1));
            if (lo > hi) continue;
        }
        seen[count++] = a + (b - a) * lo;
        seen[count++] = a + (b - a) * hi;
    }
    // Looking along the light from the world's origin, so that the map's texels lie on one grid
    // for every camera position.
    const glm::vec3 up = std::fabs(dir.z) < 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    const glm::mat4 view = glm::lookAtRH(glm::vec3(0), dir, up);
    glm::vec3 lo{1e30f}, hi{-1e30f};
    for (std::size_t i = 0; i < count; ++i) {
        const glm::vec3 q = glm::vec3(view * glm::vec4(seen[i], 1));
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    if (count == 0) lo = hi = glm::vec3(0);
    const float side = std::ceil(std::max(hi.x - lo.x, hi.y - lo.y) + 0.5f);
    const float texel = side / static_cast<float>(std::max(texels, 1));
    const float cx = std::round((lo.x + hi.x) / 2 / texel) * texel,
                cy = std::round((lo.y + hi.y) / 2 / texel) * texel;
    // The view looks down -z: casters up to 2 m over the top, toward the light, are in the map.
    const float toward = (topY - floorY + 2) / std::max(std::fabs(dir.y), 0.1f);
    const float nearZ = std::floor(-hi.z - toward), farZ = std::ceil(-lo.z + 1);
    const glm::mat4 projection =
        glm::orthoRH_NO(cx - side / 2, cx + side / 2, cy - side / 2, cy + side / 2, nearZ, farZ);
    return {projection * view, texel};
}

} // namespace engine::render
