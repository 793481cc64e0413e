#pragma once

#include <string>
#include <vector>

namespace app {

// `decoy bake [--build-list FILE]`: loads each scene of the build list and writes its navigation
// mesh beside the scene file. The exit status: 0, 1 when a scene or a mesh file failed, 2 for bad
// arguments.
int RunBake(const std::vector<std::string>& args);

} // namespace app
