/*
 * Rewrites live input into script-style entries in two passes over each frame's input. BeforeUi
 * turns presses into clicks and taps, and AfterTaps notes the taps and replaces the joystick state
 * with an override that equals what it records. EndFrame then restores the script's own override,
 * so the next frame starts from the script's state and not from the recorder's. WhileHeld handles
 * the ad's close button, and Save writes the entries gathered so far.
 */
#include "app/desktop/InputRecorder.h"
#include "engine/core/Camera.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/services/MobileAds.h"
#include "engine/services/SimulatedAdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiRect.h"

#include <fstream>

namespace app::desktop {

namespace {

// Every layer but number 2: the mask has all bits set except bit 2.
constexpr unsigned kIgnoreRaycastMask = ~(1u << 2);

// The direction as a joystick override would report it: ClampLength of it changes nothing.
engine::Vector2 Settled(engine::Vector2 v) {
    // One division can leave a length a hair above 1 through float rounding, so it is repeated, at
    // most four times. {3, 4} becomes {0.6, 0.8}; a vector no longer than 1 is returned as it is.
    for (int i = 0; i < 4 && v.magnitude() > 1; ++i)
        v = v / v.magnitude();
    return v;
}

} // namespace

InputRecorder::InputRecorder(engine::World& world) {
    // Both systems keep a plain pointer, so the recorder has to outlive the world's use of them.
    world.system<RecorderBeforeUi>().recorder = this;
    world.system<RecorderAfterTaps>().recorder = this;
}

engine::SceneObject* InputRecorder::ButtonAt(engine::World& world, engine::Vector2 p) const {
    // As the UI system decides: the last button in scene order is on top.
    engine::SceneObject* hit = nullptr;
    for (engine::Button* b : world.FindAll<engine::Button>())
        if (auto* r = b->GetComponent<engine::UiRect>(); r && b->isLive() && r->screenRect().Contains(p))
            hit = &b->sceneObject();
    return hit;
}

void InputRecorder::Add(engine::World& world, const char* key, nlohmann::json value) {
    nlohmann::json e = nlohmann::json::object();
    e["frame"] = world.frameCount();
    e[key] = std::move(value);
    entries_.push_back(std::move(e));
}

void InputRecorder::BeforeUi(engine::World& world) {
    engine::Input& in = world.input();
    // The consumed flag is both tested and set, so one press makes at most one click here.
    if (in.primaryDown && !in.pointerConsumed)
        if (engine::SceneObject* b = ButtonAt(world, in.pointerPosition)) {
            in.QueueClick(b);
            in.pointerConsumed = true;
        }
    // Further fingers: a button under one is clicked, else whatever collider it lands on is tapped.
    for (engine::Vector2 p : extraPresses_) {
        if (engine::SceneObject* b = ButtonAt(world, p)) {
            in.QueueClick(b);
            continue;
        }
        auto* physics = world.findSystem<engine::PhysicsWorld>();
        engine::Camera* cam = engine::Camera::main();
        engine::RayHit hit;
        if (physics && cam && physics->Raycast(cam->ScreenRay(p), hit, cam->farClipPlane, kIgnoreRaycastMask))
            in.QueueTap(hit.sceneObject());
    }
    extraPresses_.clear();
    // Read after the presses above have been handled. Entries hold the object's name, not a
    // pointer, so they stay valid after the object is gone.
    for (auto& c : in.clicks)
        if (c) Add(world, "click", c->name());
}

void InputRecorder::WhileHeld(engine::World& world) {
    if (!adClose_) return;
    // Cleared before the ad is looked for, so a press that finds no ad is forgotten and cannot
    // close a later one.
    adClose_ = false;
    auto& net = engine::ads::MobileAds::network();
    if (!net.showing()) return;
    net.CloseShowingAd();
    Add(world, "ad", "close");
}

void InputRecorder::AfterTaps(engine::World& world) {
    engine::Input& in = world.input();
    for (auto& t : in.taps)
        if (t) Add(world, "tap", t->name());
    // Kept before it is overwritten below, for EndFrame to put back.
    scriptOverride_ = in.joystickOverride;
    engine::Vector2 d;
    bool any = false;
    for (engine::Joystick* j : world.FindAll<engine::Joystick>())
        if (j->isLive()) {
            d = j->Direction();
            any = true;
            break;
        }
    std::optional<engine::Vector2> now;
    // A centred stick counts as no input, unless an override is set: an override of {0, 0} is kept
    // and recorded as such.
    if (any && (in.joystickOverride || d.magnitude() > 0)) now = Settled(d);
    in.joystickOverride = now;
    in.keyboardDirection = {};
    // Compared exactly, so a stick held still makes one entry however many frames it lasts.
    // Letting go makes one null entry, which ends the direction on replay.
    const bool same = now.has_value() == recorded_.has_value() &&
                      (!now || (now->x == recorded_->x && now->y == recorded_->y));
    if (!same) {
        recorded_ = now;
        if (now)
            Add(world, "joystick",
                nlohmann::json::array({static_cast<double>(now->x), static_cast<double>(now->y)}));
        else
            Add(world, "joystick", nullptr);
    }
}

void InputRecorder::EndFrame(engine::World& world) {
    world.input().joystickOverride = scriptOverride_;
}

bool InputRecorder::Save(const std::string& path, std::string& error) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write the recording '" + path + "'";
        return false;
    }
    // One entry a line, so a recording reads and diffs well.
    out << "[\n";
    // No comma follows the last entry, as JSON forbids it; without entries the file is still a
    // valid empty array.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        out << "  " << entries_[i].dump() << (i + 1 < entries_.size() ? ",\n" : "\n");
    out << "]\n";
    if (!out.flush()) {
        error = "cannot write the recording '" + path + "'";
        return false;
    }
    return true;
}

} // namespace app::desktop
