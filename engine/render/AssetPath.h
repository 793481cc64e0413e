#pragma once

#include <string>
#include <string_view>

namespace engine::render {

// Whether a file named by a scene or a model (a mesh, a buffer, a picture) stays inside the
// folder it is named from: a relative path with no ".." among its parts. Else why says so.
bool StaysInside(std::string_view relative, std::string& why);

// Whether path, once its links are followed, lies inside the folder root.
bool LiesUnder(const std::string& path, const std::string& root);

} // namespace engine::render
