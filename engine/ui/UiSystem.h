#pragma once

#include "engine/core/Input.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/ui/Joystick.h"

#include <vector>

namespace engine {

class SceneObject;

// Hands the frame's input to the UI before anything else sees it: queued clicks go to their
// buttons, and each finger's press is sorted out as a phone does it. A press that lands on a
// button clicks it. Any other press that ends soon, close to where it began, is a tap, wherever
// it lands (the stick's area too): it goes to the scene object nearest it that answers taps.
// A press that moves further, or stays down longer, over a stick becomes that stick's drag,
// centred where the finger landed. Each finger is its own press, so one can tap while another
// steers.
class UiSystem : public System {
public:
    explicit UiSystem(World&) {}
    int priority() const override { return -10; }
    void TakeInput(World& world) override;

    void Add(Joystick& j);
    void Remove(Joystick& j);

    // The sizes a finger needs, in millimetres of the display, and the longest tap.
    float tapSlopMm = 3;
    float tapRadiusMm = 7;
    float tapSeconds = 0.3f;

    // What this frame's presses did, for the recorder: a button pressed or a tap that reached an
    // object, with the screen point that reaches it again.
    struct Acted {
        enum class Kind { Button, Tap };
        Kind kind = Kind::Tap;
        int pointer = 0;
        Vector2 position;
        Ref<SceneObject> target;
    };
    const std::vector<Acted>& acted() const { return acted_; }

private:
    struct Press {
        enum class State { Pending, Button, Stick, Ignored };
        int id = 0;
        State state = State::Pending;
        Vector2 landed, last;
        double since = 0;
        Ref<Joystick> stick; // the stick it lands on and may become
    };

    void Handle(World& world, const PointerEvent& e);
    void Down(World& world, const PointerEvent& e);
    void Tap(World& world, const Press& p);
    Joystick* StickAt(Vector2 p) const;

    std::vector<Ref<Joystick>> joysticks_;
    std::vector<Press> presses_;
    std::vector<Acted> acted_;
    bool tracking_ = false;
};

} // namespace engine
