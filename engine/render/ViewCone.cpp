/*
 * Turns an eye point and a facing into a flat fan of coloured triangles, cut short where wall
 * boxes stand in the way. Each ray is measured against the walls once, and the base fan and the
 * fill laid after it share those lengths. Nothing is kept between calls; the result goes into the
 * caller's vector.
 */
#include "engine/render/ViewCone.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::render {

namespace {

Color Faded(Color c, float k) {
    return {c.r, c.g, c.b, c.a * k};
}

} // namespace

float ConeRay(const glm::vec3& origin, const glm::vec3& direction, float reach,
              const std::vector<WallBox>& blockers) {
    float best = reach;
    for (const WallBox& b : blockers) {
        const glm::vec2 o{origin.x, origin.z};
        if (glm::length(b.centre - o) > reach + b.radius) continue;
        // The slab test in the box's own frame, on the floor's plane through the origin.
        const glm::vec3 p = glm::vec3(b.worldToBox * glm::vec4(origin, 1));
        // With w = 0 the direction isn't shifted, and it isn't normalised again, so t still counts
        // along the world ray.
        const glm::vec3 d = glm::vec3(b.worldToBox * glm::vec4(direction, 0));
        if (std::fabs(p.y) > b.half.y) continue;
        bool inside = true;
        float t0 = 0, t1 = best;
        for (int axis : {0, 2}) {
            inside &= std::fabs(p[axis]) <= b.half[axis];
            if (std::fabs(d[axis]) < 1e-8f) {
                // Parallel to these faces and outside them: the interval is made empty, and the
                // other axis can only narrow it.
                if (std::fabs(p[axis]) > b.half[axis]) t0 = t1 + 1;
                continue;
            }
            float a = (-b.half[axis] - p[axis]) / d[axis], c = (b.half[axis] - p[axis]) / d[axis];
            if (a > c) std::swap(a, c);
            t0 = std::max(t0, a);
            t1 = std::min(t1, c);
        }
        // A box around the eye is ignored, as its t0 of 0 would leave the ray no length.
        if (inside || t0 > t1) continue;
        best = std::min(best, t0);
    }
    return best;
}

void ViewConeTriangles(const glm::vec3& origin, const glm::vec3& forward, float arcDegrees, Color color,
                       float fill, Color fillColor, const std::vector<WallBox>& blockers,
                       std::vector<ConeVertex>& out) {
    out.clear();
    const float reach = glm::length(glm::vec2(forward.x, forward.z));
    // The length of forward on the floor is the range; near zero there is no heading, and the
    // fades divide by it.
    if (reach <= 1e-4f) return;
    const float arc = glm::radians(std::clamp(arcDegrees, 1.0f, 360.0f));
    const float heading = std::atan2(forward.x, forward.z);
    // A ray every 2.5 degrees keeps a wall's cut edge straight enough at a level's reach.
    constexpr int kMostRays = 96;
    const int rays = std::clamp(static_cast<int>(std::ceil(glm::degrees(arc) / 2.5f)), 8, kMostRays);
    std::array<glm::vec3, kMostRays + 1> dirs;
    std::array<float, kMostRays + 1> lengths;
    for (int i = 0; i <= rays; ++i) {
        const float a = heading - arc / 2 + arc * static_cast<float>(i) / static_cast<float>(rays);
        dirs[i] = {std::sin(a), 0, std::cos(a)};
        lengths[i] = ConeRay(origin, dirs[i], reach, blockers);
    }
    // Solid near the eye, thinning to the far edge and to the sides.
    auto edge = [&](int i) {
        const float side = std::fabs(2 * static_cast<float>(i) / static_cast<float>(rays) - 1);
        return 1 - 0.7f * side * side * side * side;
    };
    auto at = [&](int i, float length) { return origin + dirs[i] * length; };
    auto band = [&](Color c, float upTo, bool fade) {
        for (int i = 0; i < rays; ++i) {
            const float l0 = std::min(lengths[i], upTo), l1 = std::min(lengths[i + 1], upTo);
            // Measured against the full reach, so a wall doesn't change the shade before it: a
            // middle ray cut halfway ends at 1 - 0.65 * 0.5 = 0.675 of the alpha.
            const float f0 = fade ? edge(i) * (1 - 0.65f * l0 / reach) : 1;
            const float f1 = fade ? edge(i + 1) * (1 - 0.65f * l1 / reach) : 1;
            out.push_back({origin, c});
            out.push_back({at(i, l0), Faded(c, f0)});
            out.push_back({at(i + 1, l1), Faded(c, f1)});
        }
    };
    band(color, reach, true);
    // With reach 10 and fill 0.5 this goes out to 5, or to a nearer wall.
    if (fill > 0) band(fillColor, reach * std::min(fill, 1.0f), false);
}

} // namespace engine::render
