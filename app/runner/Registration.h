#pragma once

namespace app {

// Registers every component and asset type of the engine modules and the game.
void RegisterAllTypes();

} // namespace app
