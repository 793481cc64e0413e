#pragma once

#include "engine/core/System.h"
#include "engine/core/Vector2.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
class SceneObject;
} // namespace engine

namespace app::desktop {

// Turns what a person does in the window into the forms an input script has, and keeps them:
// a press over a button becomes a click on it, a further finger's press becomes a tap or a
// click, and the on-screen joysticks' direction becomes a joystick entry whenever it changes.
// The window run itself uses those forms, so replaying the recording headless takes the same
// path through the frame.
class InputRecorder {
public:
    explicit InputRecorder(engine::World& world);

    // A press of a second finger at this screen position, handled in the next frame.
    void QueueExtraPress(engine::Vector2 position) { extraPresses_.push_back(position); }
    // A press on the full-screen ad's close button: it closes the ad in the next (held) frame,
    // as an input script's "ad" entry does.
    void QueueAdClose() { adClose_ = true; }
    void WhileHeld(engine::World& world);
    // After the frame: puts back the joystick override the input script had set.
    void EndFrame(engine::World& world);

    // The recording as an input script.
    const nlohmann::json& entries() const { return entries_; }
    bool Save(const std::string& path, std::string& error) const;

    // Before the UI: presses over buttons become clicks.
    void BeforeUi(engine::World& world);
    // After the scene's taps were cast: the taps, and the joystick's direction as an override.
    void AfterTaps(engine::World& world);

private:
    engine::SceneObject* ButtonAt(engine::World& world, engine::Vector2 p) const;
    void Add(engine::World& world, const char* key, nlohmann::json value);

    std::vector<engine::Vector2> extraPresses_;
    bool adClose_ = false;
    std::optional<engine::Vector2> scriptOverride_, recorded_;
    nlohmann::json entries_ = nlohmann::json::array();
};

// The two places in the input step where the recorder works.
class RecorderBeforeUi final : public engine::System {
public:
    explicit RecorderBeforeUi(engine::World&) {}
    int priority() const override { return -20; }
    void Input(engine::World& world) override {
        if (recorder) recorder->BeforeUi(world);
    }
    void WhileHeld(engine::World& world) override {
        if (recorder) recorder->WhileHeld(world);
    }
    InputRecorder* recorder = nullptr;
};

class RecorderAfterTaps final : public engine::System {
public:
    explicit RecorderAfterTaps(engine::World&) {}
    int priority() const override { return 100; }
    void Input(engine::World& world) override {
        if (recorder) recorder->AfterTaps(world);
    }
    InputRecorder* recorder = nullptr;
};

} // namespace app::desktop
