#pragma once

namespace engine {

// Registers the core's own component types (Camera, MeshRenderer) with the type registry.
void RegisterCoreTypes();

} // namespace engine
