#pragma once

#include "engine/core/Vector3.h"

namespace engine {
class Camera;
class Transform;
} // namespace engine

// Places an on-screen marker for a world point: over the point while it is on the screen
// (edges included), otherwise on an ellipse around the screen centre on the line towards it,
// with the arrow turned to point there. Returns whether the point is on the screen.
bool PlaceScreenGuide(const engine::Camera& camera, const engine::Vector3& worldPoint,
                      engine::Transform& marker, engine::Transform* arrow, float xHalfAxis);
