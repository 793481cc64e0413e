#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"

#include <optional>
#include <vector>

namespace engine {

class SceneObject;

// This frame's input, filled by the desktop player or the headless runner and read by the
// modules in the input step: taps reach the tapped object's behaviours, clicks reach UI buttons.
class Input {
public:
    // Screen pixels from the bottom-left corner.
    Vector2 pointerPosition;
    bool primaryPressed = false;
    // Whether the primary button went down this frame (a tap on the screen).
    bool primaryDown = false;
    // Set by the UI when the pointer went down on a widget, so no tap reaches the scene.
    bool pointerConsumed = false;
    // When set, on-screen joysticks report this direction instead of reading the pointer.
    std::optional<Vector2> joystickOverride;
    // Keyboard steering (desktop), added to the joystick's own direction.
    Vector2 keyboardDirection;

    // A tap on the named object's collider, without a ray.
    void QueueTap(SceneObject* go) { taps.emplace_back(go); }
    // A click on a UI button, honoured only when the button is interactable.
    void QueueClick(SceneObject* go) { clicks.emplace_back(go); }

    std::vector<Ref<SceneObject>> taps;
    std::vector<Ref<SceneObject>> clicks;
};

} // namespace engine
