#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Vector2.h"

namespace engine {

// An on-screen stick: a 2D direction (x right, y up the screen) of length at most 1. It follows
// the input's joystick override when one is set (headless runs, tests), otherwise the drag the
// UI system hands it (a press that began inside its rectangle and moved); keyboard steering
// adds to either. Reports zero while not active and enabled.
class Joystick : public Behaviour {
public:
    float handleRange = 1; // drag distance for a full push, in half-widths of the rectangle
    float deadZone = 0;    // pushes shorter than this read as zero
    // The stick's centre is where the press began (anywhere in the rectangle), not the
    // rectangle's centre; radius is then the full push in pixels.
    bool floating = false;
    float radius = 110;

    Vector2 Direction() const;
    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    bool dragging() const { return dragging_; }
    // Where the drag is centred and how far it reaches, in screen pixels (for drawing).
    Vector2 origin() const { return origin_; }
    float reach() const;

    // A drag that began at `landed` (the floating stick centres there).
    void BeginDrag(Vector2 landed);
    void DragTo(Vector2 p);
    void EndDrag();

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    Vector2 drag_;
    Vector2 origin_;
    bool dragging_ = false;
};

} // namespace engine
