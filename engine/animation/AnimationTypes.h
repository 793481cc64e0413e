#pragma once

namespace engine {

// Registers the animation components (Animator) with the type registry.
void RegisterAnimationTypes();

} // namespace engine
