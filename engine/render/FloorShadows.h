#pragma once

#include "engine/render/WallBoxes.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine::render {

// The key light's shadow of a wall on the floor (y = 0): the outline of its box cast along the
// light, as a convex polygon on the floor (x, z), counter-clockwise; empty for a light that does
// not come down. Into out (emptied first), which keeps its room between frames.
void FloorShadow(const WallBox& wall, const glm::vec3& lightDirection, std::vector<glm::vec2>& out);

} // namespace engine::render
