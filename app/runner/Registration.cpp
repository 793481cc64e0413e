#include "app/runner/Registration.h"
#include "engine/core/CoreTypes.h"

namespace app {

void RegisterAllTypes() {
    engine::RegisterCoreTypes();
    // ---- each module's Register<Module>Types() and the game's registration go here ----
}

} // namespace app
