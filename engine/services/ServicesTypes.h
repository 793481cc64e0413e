#pragma once

namespace engine {

// The services have no scene components; kept so the runner registers every module alike.
void RegisterServicesTypes();

} // namespace engine
