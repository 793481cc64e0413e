#include "app/frontend/InputRecorder.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/services/MobileAds.h"
#include "engine/services/SimulatedAdNetwork.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiSystem.h"

#include <fstream>

namespace app::frontend {

namespace {

// The direction as a joystick override would report it: ClampLength of it changes nothing.
engine::Vector2 Settled(engine::Vector2 v) {
    for (int i = 0; i < 4 && v.magnitude() > 1; ++i)
        v = v / v.magnitude();
    return v;
}

const char* const kMenuItems[] = {"resume", "restart", "quit"};

} // namespace

InputRecorder::InputRecorder(engine::World& world) : world_(world) {
    world.system<RecorderBeforeUi>().recorder = this;
    world.system<RecorderAfterTaps>().recorder = this;
}

void InputRecorder::Add(engine::World& world, const char* key, nlohmann::json value) {
    if (!keepEntries) return;
    nlohmann::json e = nlohmann::json::object();
    e["frame"] = world.frameCount();
    e[key] = std::move(value);
    entries_.push_back(std::move(e));
}

void InputRecorder::QueueMenu(int item) {
    if (item < 0 || item > 2) return;
    // Quit: no frame follows, so it belongs to the last one stepped.
    if (item == 2)
        Add(world_, "menu", kMenuItems[item]);
    else
        menu_ = item;
}

void InputRecorder::BeforeUi(engine::World& world) {
    if (!menu_) return;
    const int item = *menu_;
    menu_.reset();
    // As the input script does it.
    if (item == 1) world.LoadScene(world.activeScene().buildIndex());
    Add(world, "menu", kMenuItems[item]);
}

void InputRecorder::WhileHeld(engine::World& world) {
    if (!adClose_) return;
    adClose_ = false;
    auto& net = engine::ads::MobileAds::network();
    if (!net.showing()) return;
    net.CloseShowingAd();
    Add(world, "ad", "close");
}

void InputRecorder::AfterTaps(engine::World& world) {
    engine::Input& in = world.input();
    if (auto* ui = world.findSystem<engine::UiSystem>())
        for (const auto& a : ui->acted())
            for (bool pressed : {true, false}) {
                Add(world, "pointer",
                    nlohmann::json::array(
                        {static_cast<double>(a.position.x), static_cast<double>(a.position.y)}));
                if (keepEntries) entries_.back()["pressed"] = pressed;
            }
    scriptOverride_ = in.joystickOverride;
    engine::Vector2 d;
    const engine::Joystick* stick =
        world.FindFirstEnabled<engine::Joystick>([](const engine::Joystick&) { return true; });
    const bool any = stick != nullptr;
    if (stick) d = stick->Direction();
    std::optional<engine::Vector2> now;
    if (any && (in.joystickOverride || d.magnitude() > 0)) now = Settled(d);
    in.joystickOverride = now;
    in.keyboardDirection = {};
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
    for (std::size_t i = 0; i < entries_.size(); ++i)
        out << "  " << entries_[i].dump() << (i + 1 < entries_.size() ? ",\n" : "\n");
    out << "]\n";
    if (!out.flush()) {
        error = "cannot write the recording '" + path + "'";
        return false;
    }
    return true;
}

} // namespace app::frontend
