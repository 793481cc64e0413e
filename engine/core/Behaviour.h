#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {

class Collider;
struct Collision;

// A scripted component: gets the start step, frame steps, fixed steps, contacts and taps, and runs
// routines.
class Behaviour : public Component {
public:
    // Runs the routine's first pass now; it resumes on later frames until it ends, is stopped,
    // or this behaviour becomes inactive. Refused (with an error line) while inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRunning(RoutineHandle handle) const;

    bool started() const { return started_; }

    // Contacts and taps; called on disabled behaviours too, as the physics engine reports them.
    virtual void OnZoneEnter(Collider&) {}
    virtual void OnZoneStay(Collider&) {}
    virtual void OnZoneExit(Collider&) {}
    virtual void OnContact(const Collision&) {}
    // A tap on this object or one of its children.
    virtual void OnTapped() {}
    // Whether a tap means something to this behaviour now: a finger's tap goes to the nearest
    // object that answers, and every other object lets it through.
    virtual bool answersTaps() const { return false; }

protected:
    virtual void OnStart() {}
    virtual void OnFrameStep() {}
    virtual void OnFixedStep() {}
    virtual void OnLateStep() {}

    void EngineEnable() override;
    void EngineDisable() override;

private:
    friend class World;
    bool started_ = false;
    int updateSlot_ = -1;
};

} // namespace engine
