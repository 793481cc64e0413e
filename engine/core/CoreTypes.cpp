/*
 * Ties component classes to the names the type registry finds them by, so it must run before
 * lookups such as bound callbacks.
 */
#include "engine/core/CoreTypes.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraFollow.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Types.h"

namespace engine {

void RegisterCoreTypes() {
    TypeRegistry::instance().Add<Camera>("Camera");
    TypeRegistry::instance().Add<CameraFollow>("CameraFollow");
    TypeRegistry::instance().Add<MeshRenderer>("MeshRenderer");
}

} // namespace engine
