#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"

#include <optional>
#include <vector>

namespace engine {

class SceneObject;

// What one finger (or the mouse) did, in the order it happened. The front ends (window,
// browser, input scripts) only report these; the UI tells taps from drags.
struct PointerEvent {
    enum class Phase { Down, Move, Up };
    Phase phase = Phase::Down;
    int id = 0; // 0: the mouse or the first finger; further fingers count up from 1
    Vector2 position;
};

// This frame's input, filled by the desktop player or the headless runner and read by the
// modules in the input step: taps reach the tapped object's behaviours, clicks reach UI buttons.
class Input {
public:
    // Screen pixels from the bottom-left corner: the last pointer that went down, or moved.
    Vector2 pointerPosition;
    bool primaryPressed = false;
    // Whether a pointer went down this frame.
    bool primaryDown = false;
    // Set by the UI when the pointer went down on a widget, so no tap reaches the scene.
    bool pointerConsumed = false;
    // When set, on-screen joysticks report this direction instead of reading the pointer.
    std::optional<Vector2> joystickOverride;
    // Keyboard steering (desktop), added to the joystick's own direction.
    Vector2 keyboardDirection;
    // Screen units in a millimetre of the display, for the sizes a finger needs.
    float unitsPerMm = kPhoneUnitsPerMm;
    // A 1080-unit-wide screen about 68 mm across, as on a common phone.
    static constexpr float kPhoneUnitsPerMm = 16;

    // Raw pointer reports; a press already down (or not) is not reported twice.
    void PointerDown(int id, Vector2 p);
    void PointerMove(int id, Vector2 p);
    void PointerUp(int id, Vector2 p);
    // Down, Up or Move, whichever takes the pointer from its state to `pressed` at p.
    void SetPointer(int id, Vector2 p, std::optional<bool> pressed);
    bool IsDown(int id) const;
    void ReleaseAll();

    // This frame's pointer reports, used up by the UI in the input step.
    std::vector<PointerEvent> pointerEvents;

    // A tap on the named object's collider, without a ray.
    void QueueTap(SceneObject* sceneObj) { taps.emplace_back(sceneObj); }
    // A click on a UI button, honoured only when the button is interactable.
    void QueueClick(SceneObject* sceneObj) { clicks.emplace_back(sceneObj); }

    std::vector<Ref<SceneObject>> taps;
    std::vector<Ref<SceneObject>> clicks;

private:
    std::vector<int> down_; // the pointers held now
};

} // namespace engine
