#include "engine/core/SceneObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
    // Children first, then components, each weak handle reading none as its target goes.
    children_.clear();
    components_.clear();
}

void SceneObject::SetActive(bool value) {
    if (activeFlag_ == value) return;
    activeFlag_ = value;
    RefreshActiveInScene();
    world_->Reconcile(*this);
}

void SceneObject::RefreshActiveInScene() {
    bool parentActive = parent_ ? parent_->activeInScene_ : scene_ != nullptr;
    activeInScene_ = activeFlag_ && parentActive && !dying_;
    for (auto& ch : children_)
        ch->RefreshActiveInScene();
}

SceneObject* SceneObject::FindChild(std::string_view name) const {
    for (auto& ch : children_)
        if (ch->name_ == name) return ch.get();
    return nullptr;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->owner_ = this;
    // Templates stay out of the index: they may outlive the world.
    if (scene_) world_->IndexComponent(*raw);
    components_.push_back(std::move(c));
    if (world_->building()) {
        world_->Reconcile(*this); // queued until the build closes
    } else {
        world_->ReconcileComponent(*raw);
    }
    return raw;
}

} // namespace engine
