/*
 * Turns raw pointer reports into this frame's event queue, using down_ to know which ids are held,
 * so a repeated press becomes a move and an unmatched release only updates the position.
 */
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h" // the queued taps and clicks hold handles to objects

#include <algorithm>

namespace engine {

bool Input::IsDown(int id) const {
    return std::find(down_.begin(), down_.end(), id) != down_.end();
}

void Input::PointerDown(int id, Vector2 p) {
    if (IsDown(id)) return PointerMove(id, p);
    down_.push_back(id);
    pointerEvents.push_back({PointerEvent::Phase::Down, id, p});
    pointerPosition = p;
    primaryPressed = true;
    primaryDown = true;
}

void Input::PointerMove(int id, Vector2 p) {
    pointerPosition = p;
    if (IsDown(id)) pointerEvents.push_back({PointerEvent::Phase::Move, id, p});
}

void Input::PointerUp(int id, Vector2 p) {
    pointerPosition = p;
    if (!IsDown(id)) return;
    std::erase(down_, id);
    pointerEvents.push_back({PointerEvent::Phase::Up, id, p});
    // With two fingers held, lifting one leaves this true; lifting the second clears it.
    primaryPressed = !down_.empty();
}

void Input::SetPointer(int id, Vector2 p, std::optional<bool> pressed) {
    if (pressed && *pressed)
        PointerDown(id, p);
    else if (pressed)
        PointerUp(id, p);
    else
        PointerMove(id, p);
}

void Input::ReleaseAll() {
    // PointerUp erases the id from down_, which is what ends this loop.
    while (!down_.empty())
        PointerUp(down_.back(), pointerPosition);
}

} // namespace engine
