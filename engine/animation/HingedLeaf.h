#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {

// A door's leaf posed by the door's animator: while the animator plays `openState` the leaf
// turns about its own vertical axis towards `openAngle` (degrees), while it plays `closeState`
// it turns back, and in any other state it stands shut. Its colliders, and those of its
// children, block the way only while it is shut, so an opening door lets the player through at
// once. It runs with the game (also headless), so a replay sees the same door.
class HingedLeaf : public Behaviour {
public:
    Ref<Animator> animator;
    std::string openState = "Open";
    std::string closeState = "Close";
    float openAngle = -100;

    // 0 shut, 1 open, from the animator's state now.
    float opening() const;

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnStart() override { OnFrameStep(); }
    void OnFrameStep() override;

private:
    bool blocking_ = true;
};

} // namespace engine
