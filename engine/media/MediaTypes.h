#pragma once

namespace engine {

// Registers AudioSource, ParticleSystem, TrailRenderer, Outline and VideoPlayer with the type registry.
void RegisterMediaTypes();

} // namespace engine
