#pragma once

#include "engine/core/SceneObject.h"

#include <deque>
#include <memory>
#include <string>

namespace engine {

// A loaded scene: the root objects in their order.
class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // Set by the scene loader, usually from the file name.
    void SetName(std::string name) { name_ = std::move(name); }
    int buildIndex() const { return buildIndex_; }
    // The file the scene was loaded from; empty for a scene made in code.
    const std::string& path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }
    // A deque: roots mostly leave from an end (a scene change and the end of a run take the last
    // first), and either end leaves at once.
    using Roots = std::deque<std::unique_ptr<SceneObject>>;
    const Roots& roots() const { return roots_; }

private:
    friend class World;
    friend class Transform;
    std::string name_;
    int buildIndex_;
    std::string path_;
    Roots roots_;
};

} // namespace engine
