/*
 * Turns the frame's queued clicks and pointer events into button clicks, taps and stick drags.
 * TakeInput runs the clicks first, then feeds each event to Handle, which opens a press on Down
 * and follows it until Up. Two passes over the presses come after that: one ends those whose
 * finger is no longer down, the other gives long holds to their stick. A press leaves the Pending
 * state at most once, so a drag never turns back into a tap.
 */
#include "engine/ui/UiSystem.h"
#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/TapPick.h"
#include "engine/ui/UiRect.h"

#include <algorithm>

namespace engine {

void UiSystem::Add(Joystick& j) {
    if (std::find(joysticks_.begin(), joysticks_.end(), &j) == joysticks_.end()) joysticks_.emplace_back(&j);
}

void UiSystem::Remove(Joystick& j) {
    // While the sticks are tracked the entry stays, and goes once they are done.
    if (tracking_) return;
    // Entries whose stick has already been destroyed are swept out along with this one.
    std::erase_if(joysticks_, [&](const Ref<Joystick>& r) { return r.get() == &j || !r; });
}

Joystick* UiSystem::StickAt(Vector2 p) const {
    for (const auto& r : joysticks_) {
        Joystick* s = r.get();
        // A stick already being dragged is passed over, so a second finger cannot take it from the
        // first.
        if (!s || !s->isLive() || s->dragging()) continue;
        if (auto* rect = s->GetComponent<UiRect>(); rect && rect->screenRect().Contains(p)) return s;
    }
    return nullptr;
}

void UiSystem::Down(World& world, const PointerEvent& e) {
    engine::Input& in = world.input();
    Press p;
    p.id = e.id;
    p.landed = p.last = e.position;
    p.since = world.time();
    // The last button in scene order is drawn on top, so it takes the press.
    Button* hit = nullptr;
    for (Button* b : world.FindAll<Button>())
        if (auto* r = b->GetComponent<UiRect>(); r && b->isLive() && r->screenRect().Contains(e.position))
            hit = b;
    if (hit) {
        // Set even when Click below returns false: the press belongs to the button either way.
        in.pointerConsumed = true;
        p.state = Press::State::Button;
        if (hit->Click()) acted_.push_back({Acted::Kind::Button, e.id, e.position, &hit->sceneObject()});
    } else {
        // Only remembered here. The press stays Pending, and later movement or time decides
        // between a tap and a drag.
        p.stick = StickAt(e.position);
    }
    presses_.push_back(p);
}

void UiSystem::Tap(World& world, const Press& p) {
    Camera* cam = Camera::main();
    if (!cam) return;
    const float radius = tapRadiusMm * world.input().unitsPerMm;
    if (auto pick = PickTapTarget(world, *cam, p.landed, radius)) {
        world.input().QueueTap(pick->object);
        // Records the aim point of the picked object rather than the spot where the finger landed.
        acted_.push_back({Acted::Kind::Tap, p.id, pick->aim, pick->object});
    }
}

void UiSystem::Handle(World& world, const PointerEvent& e) {
    if (e.phase == PointerEvent::Phase::Down) return Down(world, e);
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.id == e.id; });
    // A Move or Up with no open press is dropped, for instance after the press was ended by the
    // sweep in TakeInput.
    if (it == presses_.end()) return;
    Press& p = *it;
    p.last = e.position;
    const float slop = tapSlopMm * world.input().unitsPerMm;
    // Measured from the landing point, not the last position, so slow creeping adds up. With 3 mm
    // and 6 units per mm the slop is 18 units: a finger 10 units away is still, one 20 units away
    // is not.
    const bool still = (e.position - p.landed).magnitude() <= slop;
    if (e.phase == PointerEvent::Phase::Move) {
        if (p.state == Press::State::Pending && !still) {
            Joystick* s = p.stick.get();
            if (s && s->isLive() && !s->dragging()) {
                s->BeginDrag(p.landed);
                p.state = Press::State::Stick;
            } else {
                p.state = Press::State::Ignored; // a drag off the stick moves nothing
            }
        }
        // Tested separately from the branch above, so the Move that begins a drag also steers with
        // it.
        if (p.state == Press::State::Stick)
            if (Joystick* s = p.stick.get()) s->DragTo(e.position);
        return;
    }
    // Up: a short, still press is a tap; a stick lets go.
    if (p.state == Press::State::Pending && still && world.time() - p.since <= tapSeconds + 1e-6)
        Tap(world, p);
    if (p.state == Press::State::Stick)
        if (Joystick* s = p.stick.get()) s->EndDrag();
    presses_.erase(it);
}

void UiSystem::TakeInput(World& world) {
    engine::Input& in = world.input();
    acted_.clear();

    std::vector<Ref<SceneObject>> clicks;
    // Swapping empties the queue before any handler runs, so a click queued by a handler waits for
    // the next call and cannot disturb this loop.
    clicks.swap(in.clicks);
    for (auto& ref : clicks) {
        SceneObject* sceneObj = ref.get();
        if (!sceneObj) continue; // destroyed since it was queued
        Button* b = sceneObj->GetComponent<Button>();
        if (!b) {
            Log::Error("click on '" + sceneObj->name() + "': the object has no button");
            continue;
        }
        b->Click();
    }

    tracking_ = true;
    for (const PointerEvent& e : in.pointerEvents)
        Handle(world, e);
    // Presses whose finger went up unseen (while the game was held) end without a tap.
    std::erase_if(presses_, [&](Press& p) {
        if (in.IsDown(p.id)) return false;
        if (p.state == Press::State::Stick)
            if (Joystick* s = p.stick.get()) s->EndDrag();
        return true;
    });
    // A finger held still past the tap time over a stick takes the stick, where it landed.
    for (Press& p : presses_)
        if (p.state == Press::State::Pending && world.time() - p.since > tapSeconds + 1e-6) {
            Joystick* s = p.stick.get();
            if (s && s->isLive() && !s->dragging()) {
                s->BeginDrag(p.landed);
                // Passes on the small movement made within the slop, which Handle did not forward
                // while the press was Pending.
                s->DragTo(p.last);
                p.state = Press::State::Stick;
            } else {
                p.state = Press::State::Ignored;
            }
        }
    tracking_ = false;
    // Makes up for the Remove calls that were ignored while tracking_ was set.
    std::erase_if(joysticks_, [](const Ref<Joystick>& r) { return !r || !r->isLive(); });
}

} // namespace engine
