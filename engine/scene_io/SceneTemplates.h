#pragma once

#include "engine/core/SceneObject.h"
#include "engine/core/System.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

// The template trees the loaded scene refers to. They never wake up; they go with the scene.
class SceneTemplates final : public System {
public:
    explicit SceneTemplates(World&) {}

    void Adopt(std::vector<std::unique_ptr<SceneObject>> trees) {
        for (auto& t : trees)
            trees_.push_back(std::move(t));
    }
    const std::vector<std::unique_ptr<SceneObject>>& trees() const { return trees_; }
    SceneObject* Find(std::string_view name) const {
        for (auto& t : trees_)
            if (t->name() == name) return t.get();
        return nullptr;
    }
    void SceneUnloaded(World&) override { trees_.clear(); }

private:
    std::vector<std::unique_ptr<SceneObject>> trees_;
};

} // namespace engine
