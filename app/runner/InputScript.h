#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/System.h"
#include "engine/core/Types.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
} // namespace engine

namespace app {

// Timed input for a headless run: a JSON list of entries, each due at a frame or a game time
// (see docs/headless.md).
class InputScript {
public:
    enum class Kind { Joystick, Tap, Click, Pointer, Call, Move, Inspect, CloseAd, Menu };

    struct Entry {
        int frame = -1;   // due in the input step of this frame (frames count from 1)
        double time = -1; // or of the first frame whose game time reaches this
        Kind kind = Kind::Tap;
        std::optional<engine::Vector2> vector2; // joystick (none: released), pointer position
        std::optional<bool> pressed;            // pointer
        int finger = 0;                         // pointer: 0 the mouse or first finger
        engine::Vector3 position;               // move
        std::string object;                     // tap, click, call, move, inspect
        std::string menu;                       // menu: resume, restart or quit
        std::string component, method;          // call
        engine::MethodArg arg;                  // call
        bool done = false;
    };

    // False with a message naming the file, the entry and the key.
    bool Parse(std::string_view text, const std::string& file, std::string& error);
    bool Load(const std::string& path, std::string& error);

    // Applies the entries due in the current frame; the runner calls it in the input step,
    // before the UI reads the pointer. Entries that fail (no such object) log an error line and
    // count in failures().
    void ApplyDue(engine::World& world);
    // While a full-screen ad holds the game only the ad's own entries apply; the rest wait.
    void ApplyDueWhileHeld(engine::World& world);
    int failures() const { return failures_; }
    // The pause menu's Quit was pressed: the run ends after this frame.
    bool quitRequested() const { return quit_; }
    // The window pushes pointer entries through its event queue itself: ApplyDue leaves them.
    bool pointersFromWindow = false;
    // Writes the inspect lines due this frame; the runner calls it at the end of the frame's steps
    // (after the frame handlers, routines and animators, before the deferred destroys).
    void WriteInspections();
    // Receives the fields of each inspect entry's trace line; without it inspect writes nothing.
    std::function<void(nlohmann::ordered_json fields)> onInspect;
    // The inspect line's fields for an object: its active flags, world position and rotation, and
    // every component's scene fields.
    static nlohmann::ordered_json Inspect(engine::SceneObject& object);
    const std::vector<Entry>& entries() const { return entries_; }

private:
    void Apply(engine::World& world, Entry& e, std::size_t index);

    std::vector<Entry> entries_;
    std::vector<engine::Ref<engine::SceneObject>> inspections_; // due at the end of this frame
    int failures_ = 0;
    bool quit_ = false;
};

// Feeds a script to the world in the input step of each frame, ahead of the other modules.
class ScriptedInput final : public engine::System {
public:
    explicit ScriptedInput(engine::World&) {}
    int priority() const override { return -1000; }
    void TakeInput(engine::World& world) override {
        if (script) script->ApplyDue(world);
    }
    void WhileHeld(engine::World& world) override {
        if (script) script->ApplyDueWhileHeld(world);
    }
    void FrameEnd(engine::World&) override {
        if (script) script->WriteInspections();
    }
    InputScript* script = nullptr;
};

} // namespace app
