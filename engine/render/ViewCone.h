#pragma once

#include "engine/core/Color.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class World;
} // namespace engine

namespace engine::render {

// A solid box that stops a look: its frame (world to the box's own axes) and half size.
struct ConeBlocker {
    glm::mat4 worldToBox{1};
    glm::vec3 half{0.5f};
    glm::vec2 centre{0}; // on the floor, for a quick reach test
    float radius = 0;    // around centre, covering the box
};

// The boxes of a world that cut view cones: static, solid, not floors, and at least wall high
// (a crate or a barrel does not hide the floor behind it from a guard's torch).
std::vector<ConeBlocker> ConeBlockers(World& world);

// How far a ray on the floor from `origin` along the unit `direction` travels before a blocker
// stops it, at most `reach`. Blockers the origin stands in are ignored (a camera on its wall).
float ConeRay(const glm::vec3& origin, const glm::vec3& direction, float reach,
              const std::vector<ConeBlocker>& blockers);

// A view cone as floor triangles: a fan of rays from origin around `forward` (on the floor,
// its length the reach), `arcDegrees` wide, each ray cut by the blockers. Alpha fades toward
// the cone's far and side edges; `fill` (0..1) of the reach, from the eye out, is drawn in
// `fillColor` on top (the capture countdown).
struct ConeVertex {
    glm::vec3 position;
    Color color;
};
std::vector<ConeVertex> ViewConeTriangles(const glm::vec3& origin, const glm::vec3& forward, float arcDegrees,
                                          Color color, float fill, Color fillColor,
                                          const std::vector<ConeBlocker>& blockers);

} // namespace engine::render
