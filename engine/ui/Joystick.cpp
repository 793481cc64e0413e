#include "engine/ui/Joystick.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace engine {

namespace {

Vector2 ClampLength(Vector2 v) {
    float m = v.magnitude();
    return m > 1 ? v / m : v;
}

} // namespace

Vector2 Joystick::Direction() const {
    if (!isLive()) return {};
    const Input& in = world().input();
    Vector2 d = in.joystickOverride ? ClampLength(*in.joystickOverride) : drag_;
    d = ClampLength(d + in.keyboardDirection);
    return d.magnitude() < deadZone ? Vector2{} : d;
}

bool Joystick::TrackPointer(Input& in) {
    bool began = false;
    if (in.primaryDown && !in.pointerConsumed) {
        if (auto* r = GetComponent<UiRect>(); r && r->screenRect().Contains(in.pointerPosition)) {
            dragging_ = true;
            began = true;
        }
    }
    if (dragging_ && in.primaryPressed) {
        ScreenRect rect = GetComponent<UiRect>() ? GetComponent<UiRect>()->screenRect() : ScreenRect{};
        float radius = std::min(rect.width, rect.height) * 0.5f * handleRange;
        drag_ = radius > 0 ? ClampLength((in.pointerPosition - rect.center()) / radius) : Vector2{};
    } else {
        dragging_ = false;
        drag_ = {};
    }
    return began;
}

void Joystick::OnActivate() {
    world().system<UiSystem>().Add(*this);
}

void Joystick::OnDeactivate() {
    if (auto* s = world().findSystem<UiSystem>()) s->Remove(*this);
    dragging_ = false;
    drag_ = {};
}

void Joystick::VisitFields(FieldVisitor& v) {
    v.Field("handleRange", handleRange);
    v.Field("deadZone", deadZone);
}

} // namespace engine
