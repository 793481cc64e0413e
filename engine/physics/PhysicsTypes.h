#pragma once

namespace engine {

// Registers BoxCollider, SphereCollider, CapsuleCollider and Rigidbody by name.
void RegisterPhysicsTypes();

} // namespace engine
