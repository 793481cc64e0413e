#pragma once

#include "engine/core/Object.h"

namespace engine {

class FieldVisitor;
class SceneObject;
class Transform;
class World;

// Something attached to a scene object. The engine calls the lifecycle hooks:
// OnCreate once, when the object is first active; OnActivate / OnDeactivate whenever the component
// becomes active-and-enabled or stops being so; OnDestroy before it goes (if it was awake).
class Component : public Object {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    SceneObject& sceneObject() const { return *go_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isLive() const { return activeState_; }

    template <class T> T* GetComponent() const;

    // The fields a scene file can set, by their names in the class.
    virtual void VisitFields(FieldVisitor&) {}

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

    SceneObject* go_ = nullptr;
    bool enabled_ = true;
    bool awake_ = false;
    bool activeState_ = false;
    bool removing_ = false;
};

} // namespace engine
