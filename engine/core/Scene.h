#pragma once

#include "engine/core/SceneObject.h"

#include <memory>
#include <string>
#include <vector>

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
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }

private:
    friend class World;
    friend class Transform;
    std::string name_;
    int buildIndex_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

} // namespace engine
