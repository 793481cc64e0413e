#pragma once

#include "engine/core/Object.h"

#include <cstddef>
#include <vector>

namespace engine {

class FieldVisitor;
class SceneObject;
class Transform;
class World;

// Something attached to a scene object. The engine calls the lifecycle hooks:
// OnCreate once, when the object is first active; OnActivate / OnDeactivate whenever the component
// becomes active-and-enabled or stops being so; OnDestroy before it goes (if OnCreate ran).
class Component : public Object {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override;

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isLive() const { return activeState_; }

    template <class T> T* GetComponent() const;

    // The fields a scene file can set, by their names in the class.
    virtual void VisitFields(FieldVisitor&) {}
    // What the component keeps while it runs (a door's open flag, a guard's target), by the
    // fields' names in the class: shown by the runner's inspect entry, never read from a file.
    virtual void VisitState(FieldVisitor&) {}

protected:
    virtual void OnCreate() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnDestroy() {}

    // Engine-side bookkeeping around OnActivate / OnDeactivate (update lists, routines).
    virtual void EngineEnable() {}
    virtual void EngineDisable() {}

private:
    friend class SceneObject;
    friend class World;

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool activeState_ = false;
    bool removing_ = false;
    // Where the world's type index keeps this component.
    std::vector<Component*>* indexBucket_ = nullptr;
    std::size_t indexSlot_ = 0;
};

} // namespace engine
