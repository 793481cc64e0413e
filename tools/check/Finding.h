#pragma once

#include <string>

namespace tools {

// One thing wrong with a scene: the scene file, the object path ("Level 2/Guard/Model",
// "template:Bullet/Trail", empty for the scene itself) and what is wrong.
struct Finding {
    std::string scene;
    std::string object;
    std::string what;

    // "scene: object: what", one line.
    std::string Line() const { return scene + ": " + (object.empty() ? "" : object + ": ") + what; }
    bool operator==(const Finding&) const = default;
};

} // namespace tools
