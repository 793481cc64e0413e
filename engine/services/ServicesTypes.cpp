/*
 * Defines the services' registration hook, whose body does nothing when called.
 */
#include "engine/services/ServicesTypes.h"

namespace engine {

void RegisterServicesTypes() {}

} // namespace engine
