/*
 * Turns a drag, an override and keyboard steering into one direction. BeginDrag sets the centre,
 * DragTo stores the offset as a share of the reach, and Direction combines the sources whenever it
 * is asked.
 */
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
    // Clamped again after the sum: a full push right plus a key up gives (1, 1), cut to about
    // (0.71, 0.71).
    d = ClampLength(d + in.keyboardDirection);
    return d.magnitude() < deadZone ? Vector2{} : d;
}

void Joystick::BeginDrag(Vector2 landed) {
    if (!isLive()) return;
    auto* r = GetComponent<UiRect>();
    dragging_ = true;
    origin_ = floating || !r ? landed : r->screenRect().center();
    drag_ = {};
}

void Joystick::DragTo(Vector2 p) {
    if (!dragging_ || !isLive()) return;
    // A fixed stick reads its centre afresh, so it stays right if the rectangle moves during the
    // drag.
    if (auto* rt = GetComponent<UiRect>(); !floating && rt) origin_ = rt->screenRect().center();
    const float r = reach();
    // With a reach of 110, a point 55 to the right of the centre gives (0.5, 0). A reach of 0
    // gives no push.
    drag_ = r > 0 ? ClampLength((p - origin_) / r) : Vector2{};
}

void Joystick::EndDrag() {
    dragging_ = false;
    drag_ = {};
}

float Joystick::reach() const {
    if (floating) return radius;
    auto* r = GetComponent<UiRect>();
    if (!r) return 0;
    ScreenRect rect = r->screenRect();
    return std::min(rect.width, rect.height) * 0.5f * handleRange;
}

void Joystick::OnActivate() {
    world().system<UiSystem>().Add(*this);
}

void Joystick::OnDeactivate() {
    if (auto* s = world().findSystem<UiSystem>()) s->Remove(*this);
    // Dropped here so that a stick switched off in mid-drag does not come back still pushed.
    dragging_ = false;
    drag_ = {};
}

void Joystick::VisitFields(FieldVisitor& v) {
    v.Field("handleRange", handleRange);
    v.Field("deadZone", deadZone);
    v.Field("floating", floating);
    v.Field("radius", radius);
}

} // namespace engine
