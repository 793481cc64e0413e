/*
 * Runs callbacks that scene data names as text: the target object is resolved first, then the
 * component type and the method through the type registry. Invoke goes through the bound calls and
 * then raises the run-time listeners, ignoring each call's result, so one failed call does not
 * stop the rest.
 */
#include "engine/core/CallbackList.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace engine {

bool InvokeBoundCall(const BoundCall& call) {
    SceneObject* sceneObj = call.target.get();
    if (!sceneObj) return false; // target destroyed: nothing to call
    if (call.component == "SceneObject") {
        if (call.method == "SetActive") {
            // An argument that holds no bool deactivates the object.
            const bool* b = std::get_if<bool>(&call.arg);
            sceneObj->SetActive(b ? *b : false);
            return true;
        }
        Log::Error("bound callback: SceneObject has no method '" + call.method + "'");
        return false;
    }
    const TypeInfo* type = TypeRegistry::instance().Find(call.component);
    if (!type) {
        Log::Error("bound callback: unknown component type '" + call.component + "'");
        return false;
    }
    // Only the first component of the type is tried; a second one on the same object is never
    // reached.
    for (auto& c : sceneObj->components()) {
        if (type->isInstance(*c)) {
            if (TypeRegistry::instance().Invoke(*c, call.method, call.arg)) return true;
            Log::Error("bound callback: " + call.component + " has no method '" + call.method + "'");
            return false;
        }
    }
    Log::Error("bound callback: object '" + sceneObj->name() + "' has no " + call.component);
    return false;
}

void CallbackList::Invoke() const {
    auto bound = calls; // a call may change the list
    for (auto& c : bound)
        InvokeBoundCall(c);
    // The listeners are read only now, so one added by a bound call above still runs in this pass.
    listeners_.Raise();
}

} // namespace engine
