#pragma once

#include <glm/glm.hpp>

namespace engine::render {

// Where the key light's shadow map lies: the light's view and projection (OpenGL clip space)
// over what a camera sees between the heights floorY and topY, looking along the light. The
// square's sides are whole metres and its place whole texels of a map `texels` wide, so a
// moving camera moves the map by whole texels and the shadows' edges keep still.
struct ShadowFit {
    glm::mat4 viewProjection{1};
    float texelSize = 0; // metres one texel of the map spans
};
ShadowFit FitShadowMap(const glm::mat4& cameraViewProjection, const glm::vec3& lightDirection, int texels,
                       float floorY = 0, float topY = 3);

} // namespace engine::render
