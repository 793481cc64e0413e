#pragma once

#include "engine/core/Vector3.h"

namespace engine {

class Collider;
class SceneObject;
class Rigidbody;

// A solid contact that began this physics step, seen from one of the two objects.
struct Collision {
    Collider* collider = nullptr;       // the other collider
    SceneObject* sceneObject = nullptr; // its object
    Rigidbody* rigidbody = nullptr;     // its body, if any
    Vector3 point;                      // on the other collider's surface
    Vector3 normal;                     // from the other collider towards this object
    Vector3 relativeVelocity;           // this body's velocity minus the other's
};

} // namespace engine
