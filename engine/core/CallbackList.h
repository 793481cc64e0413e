#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Types.h"

#include <string>
#include <vector>

namespace engine {

class SceneObject;

// One callback bound in the scene: a method, by name, of a component on a target object.
// Component "SceneObject" names the object itself (method "SetActive").
struct BoundCall {
    Ref<SceneObject> target;
    std::string component;
    std::string method;
    MethodArg arg;
};

// A list of callbacks bound in the scene plus listeners added at run time. Invoking runs the
// bound ones first, in their order, then the run-time ones. Removing listeners never touches
// the bound ones.
class CallbackList {
public:
    std::vector<BoundCall> calls;

    void AddListener(const void* owner, const void* tag, std::function<void()> fn) {
        listeners_.Subscribe(owner, tag, std::move(fn));
    }
    void RemoveListener(const void* owner, const void* tag) { listeners_.Unsubscribe(owner, tag); }
    void RemoveAllListeners() { listeners_.Clear(); }
    std::size_t listenerCount() const { return listeners_.count(); }

    void Invoke() const;

    // A copy carries the bound calls only, as a copied scene object would.
    CallbackList() = default;
    CallbackList(const CallbackList& o) : calls(o.calls) {}
    CallbackList& operator=(const CallbackList& o) {
        calls = o.calls;
        return *this;
    }

private:
    Event<> listeners_;
};

// Runs one bound call; false (with an error line) when its target, component or method is missing.
bool InvokeBoundCall(const BoundCall& call);

} // namespace engine
