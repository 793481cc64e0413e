#pragma once

#include "engine/core/Vector2.h"

#include <optional>

namespace engine {

class Camera;
class SceneObject;
class World;

// What a tap at a screen point reaches in the scene: the object answering taps whose picture
// lies nearest the point, within `radius` screen units. Each candidate is measured by the
// screen rectangle around its solid colliders (its children's included) as the camera draws
// them; a point inside two goes to the one nearer the camera. Objects that answer no tap
// (floors, walls, zones) are not candidates, so they never stand in the way.
struct TapPick {
    SceneObject* object = nullptr;
    // The point of the object's rectangle nearest the tap: a tap there reaches the same object
    // whatever the radius.
    Vector2 aim;
};

std::optional<TapPick> PickTapTarget(World& world, const Camera& camera, Vector2 point, float radius);

} // namespace engine
