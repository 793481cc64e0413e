#pragma once

namespace engine {

// Registers NavMeshAgent by name.
void RegisterNavigationTypes();

} // namespace engine
