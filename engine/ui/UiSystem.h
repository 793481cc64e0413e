#pragma once

#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/ui/Joystick.h"

#include <vector>

namespace engine {

// Hands the frame's input to the UI before anything else sees it: queued clicks go to their
// buttons, a press over a button clicks it, and a press on a button or joystick is kept from
// reaching the scene.
class UiSystem : public System {
public:
    explicit UiSystem(World&) {}
    int priority() const override { return -10; }
    void Input(World& world) override;

    void Add(Joystick& j);
    void Remove(Joystick& j);

private:
    std::vector<Ref<Joystick>> joysticks_;
    bool tracking_ = false;
};

} // namespace engine
