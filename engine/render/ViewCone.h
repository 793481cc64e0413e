#pragma once

#include "engine/core/Color.h"
#include "engine/render/WallBoxes.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine::render {

// How far a ray on the floor from `origin` along the unit `direction` travels before a blocker
// stops it, at most `reach`. Blockers the origin stands in are ignored (a camera on its wall).
float ConeRay(const glm::vec3& origin, const glm::vec3& direction, float reach,
              const std::vector<WallBox>& blockers);

// A view cone as floor triangles: a fan of rays from origin around `forward` (on the floor,
// its length the reach), `arcDegrees` wide, each ray cut by the blockers. Alpha fades toward
// the cone's far and side edges; `fill` (0..1) of the reach, from the eye out, is drawn in
// `fillColor` on top (the capture countdown).
struct ConeVertex {
    glm::vec3 position;
    Color color;
};
// Into out (emptied first), which keeps its room between frames.
void ViewConeTriangles(const glm::vec3& origin, const glm::vec3& forward, float arcDegrees, Color color,
                       float fill, Color fillColor, const std::vector<WallBox>& blockers,
                       std::vector<ConeVertex>& out);

} // namespace engine::render
