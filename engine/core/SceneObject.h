#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;
class World;

// A scene object: name, layer, active flag, transform, components and children.
// It owns its components and its children.
class SceneObject final : public Object {
public:
    SceneObject(World& world, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    int layer() const { return layer_; }
    // The transform's watcher hears of a new layer too (the physics' filters follow it).
    void SetLayer(int layer) {
        if (layer == layer_) return;
        layer_ = layer;
        transform_.Report();
    }

    bool activeFlag() const { return activeFlag_; }
    bool activeInScene() const { return activeInScene_; }
    void SetActive(bool value);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }
    Scene* scene() const { return scene_; }
    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    // Direct child by name, active or not.
    SceneObject* FindChild(std::string_view name) const;
    // Destroy was called; it goes at the end of the frame.
    bool pendingDestroy() const { return pendingDestroy_; }

    template <class T, class... A> T* AddComponent(A&&... args) {
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<A>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> c);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removing_) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        ForEachComponent<T>([&](T& t) { out.push_back(&t); });
        return out;
    }
    // The same without a list: this object's own, in order.
    template <class T, class F> void ForEachComponent(F&& visit) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removing_) visit(*t);
    }
    // Depth first, this object included; inactive objects only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInScene_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachInChildren<T>([&](T& t) { out.push_back(&t); }, includeInactive);
        return out;
    }
    // The same without a list: depth first, this object included.
    template <class T, class F> void ForEachInChildren(F&& visit, bool includeInactive = false) const {
        if (!includeInactive && !activeInScene_) return;
        ForEachComponent<T>(visit);
        for (auto& ch : children_)
            ch->ForEachInChildren<T>(visit, includeInactive);
    }
    // This object first, then up the parents.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const {
        for (const SceneObject* g = this; g; g = g->parent_)
            if (includeInactive || g->activeInScene_)
                if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }

private:
    friend class Transform;
    friend class World;
    friend class Scene;

    void RefreshActiveInScene();

    World* world_;
    Scene* scene_ = nullptr;
    SceneObject* parent_ = nullptr;
    std::string name_;
    int layer_ = 0;
    bool activeFlag_ = true;
    bool activeInScene_ = false;
    bool pendingDestroy_ = false;
    bool dying_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
};

template <class T> T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

} // namespace engine
