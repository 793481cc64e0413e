#pragma once

namespace engine {

// Registers the UI components with the type registry.
void RegisterUiTypes();

} // namespace engine
