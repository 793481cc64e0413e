#pragma once

namespace engine {

class Scene;
class World;

// An engine module's per-world service (physics, navigation, animation, tweens, ...).
// The world calls the hooks at their places in the frame, in the order systems were created.
class System {
public:
    virtual ~System() = default;
    // Lower runs earlier in each phase (UI takes the pointer before physics casts taps).
    virtual int priority() const { return 0; }
    // After a scene's objects exist, before any of their components runs OnCreate.
    virtual void SceneBuilt(World&, Scene&) {}
    // After a scene's objects were destroyed.
    virtual void SceneUnloaded(World&) {}
    // When the world ends, before its objects are destroyed.
    virtual void WorldClosing(World&) {}
    // Each fixed step, after the fixed-step handlers.
    virtual void FixedStep(World&, float) {}
    // After the fixed steps: taps and clicks.
    virtual void TakeInput(World&) {}
    // After the frame handlers.
    virtual void FrameStep(World&, float) {}
    // After the routines resumed.
    virtual void AfterRoutines(World&, float) {}
    // After the late handlers.
    virtual void Animate(World&, float) {}
    virtual void FrameEnd(World&) {}
    // True while this module holds the game still (a full-screen ad over it, as on a phone):
    // the frame then runs only the modules' WhileHeld hooks, and its time does not pass.
    virtual bool HoldsGame(const World&) const { return false; }
    virtual void WhileHeld(World&) {}
};

} // namespace engine
