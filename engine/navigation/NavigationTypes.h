#pragma once

namespace engine {

// Registers NavigationAgent by name.
void RegisterNavigationTypes();

} // namespace engine
