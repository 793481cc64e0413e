/*
 * Links components to their object's world: enabling goes through the world's reconcile step, and
 * routines run in the world's scheduler with the behaviour as their owner.
 */
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace engine {

Transform& Component::transform() const {
    return owner_->transform();
}
World& Component::world() const {
    return owner_->world();
}

// Swap-and-pop keeps removal constant-time but not the bucket's order: destroying A in [A, B, C]
// leaves [C, B], and C's slot becomes 0. The moved component must learn its new slot, or its own
// removal would overwrite another entry.
Component::~Component() {
    if (!indexBucket_) return;
    std::vector<Component*>& items = *indexBucket_;
    Component* last = items.back();
    items[indexSlot_] = last;
    last->indexSlot_ = indexSlot_;
    items.pop_back();
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // The flag is already changed when the world reconciles; a component without an owner just
    // keeps it.
    if (owner_) owner_->world().ReconcileComponent(*this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!isLive()) {
        Log::Error("routine not started: '" + sceneObject().name() + "' is inactive");
        return {};
    }
    World& w = world();
    return w.routines().Start(this, std::move(routine), w.frameCount());
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    world().routines().Stop(handle);
}
void Behaviour::StopAllRoutines() {
    world().routines().StopAll(this);
}
bool Behaviour::IsRunning(RoutineHandle handle) const {
    return world().routines().IsRunning(handle);
}

void Behaviour::EngineEnable() {
    world().RegisterBehaviour(*this);
}

// Routines end here for good: enabling again registers the behaviour but restarts none of them.
void Behaviour::EngineDisable() {
    world().UnregisterBehaviour(*this);
    world().routines().StopAll(this);
}

} // namespace engine
