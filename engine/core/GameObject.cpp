#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Children first, then components, each weak handle reading none as its target goes.
    children_.clear();
    components_.clear();
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    // The whole subtree must hold its new state before the world is called.
    RefreshActiveInHierarchy();
    world_->Reconcile(*this);
}

void GameObject::RefreshActiveInHierarchy() {
    // Children read this object's fresh result, so the walk goes downwards. A root counts as
    // active only inside a scene. Switching a parent off leaves a child's activeSelf_ true but
    // makes its activeInHierarchy_ false.
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr;
    activeInHierarchy_ = activeSelf_ && parentActive && !dying_;
    for (auto& ch : children_)
        ch->RefreshActiveInHierarchy();
}

GameObject* GameObject::FindChild(std::string_view name) const {
    for (auto& ch : children_)
        if (ch->name_ == name) return ch.get();
    return nullptr;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->go_ = this;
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
