#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

class World;

// The scenes of the game in build order, from a build list file such as assets/build.json:
// {"scenes": ["scenes/Tutorial.json", "scenes/Level.json"]}, paths relative to its folder.
struct BuildList {
    std::string root; // the build list's folder; templates and assets are found under it
    std::vector<std::string> scenes;

    static std::optional<BuildList> Load(const std::string& path, std::string& error);
    // Makes the world load its scenes from these files.
    void Install(World& world) const;
};

} // namespace engine
