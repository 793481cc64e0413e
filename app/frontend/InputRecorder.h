#pragma once

#include "engine/core/System.h"
#include "engine/core/Vector2.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace engine {
class World;
class SceneObject;
} // namespace engine

namespace app::frontend {

// Turns what a person does in the window into the forms an input script has, and keeps them:
// every press the game acted on (a button, a tap that reached an object) becomes a pointer
// press and release at a point that reaches the same thing, the pause menu's choices become
// menu entries, and the on-screen joysticks' direction becomes a joystick entry whenever it
// changes. The window run itself uses those forms, so replaying the recording headless takes
// the same path through the frame.
class InputRecorder {
public:
    explicit InputRecorder(engine::World& world);

    // A choice in the pause menu (0 resume, 1 restart the level, 2 quit). Quit ends the run
    // now; the others take effect in the next frame's input step, as a replay applies them.
    void QueueMenu(int item);
    // A press on the full-screen ad's close button: it closes the ad in the next (held) frame,
    // as an input script's "ad" entry does.
    void QueueAdClose() { adClose_ = true; }
    void WhileHeld(engine::World& world);
    // After the frame: puts back the joystick override the input script had set.
    void EndFrame(engine::World& world);

    // The recording as an input script.
    const nlohmann::json& entries() const { return entries_; }
    // Off where nothing saves the recording (the browser): the entries would only pile up.
    bool keepEntries = true;
    bool Save(const std::string& path, std::string& error) const;

    // Before the UI: the pause menu's choice.
    void BeforeUi(engine::World& world);
    // After the UI sorted out the presses: those it acted on, and the joystick's direction as
    // an override.
    void AfterTaps(engine::World& world);

private:
    void Add(engine::World& world, const char* key, nlohmann::json value);

    engine::World& world_;
    std::optional<int> menu_;
    bool adClose_ = false;
    std::optional<engine::Vector2> scriptOverride_, recorded_;
    nlohmann::json entries_ = nlohmann::json::array();
};

// The two places in the input step where the recorder works.
class RecorderBeforeUi final : public engine::System {
public:
    explicit RecorderBeforeUi(engine::World&) {}
    int priority() const override { return -20; }
    void TakeInput(engine::World& world) override {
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
    void TakeInput(engine::World& world) override {
        if (recorder) recorder->AfterTaps(world);
    }
    InputRecorder* recorder = nullptr;
};

} // namespace app::frontend
