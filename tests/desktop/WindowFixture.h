// What the window tests share: one X server for the process, a fresh data directory for each
// test, and presses pushed into SDL's event queue as a finger's or a mouse's.
#pragma once

#include "app/desktop/DesktopPlayer.h"
#include "app/runner/Runner.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/services/MobileAds.h"
#include "engine/services/SimulatedAdNetwork.h"
#include "engine/ui/UiRect.h"
#include "support/Xvfb.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace support {

using app::desktop::DesktopPlayer;
using engine::Vector2;

// One X server for the process (SDL keeps its connection to the first one), a fresh data
// directory for each test.
inline Xvfb& Server() {
    static Xvfb xvfb;
    return xvfb;
}

// Options that draw a fixture scene of tests/desktop/<scene>/ for `frames` frames and keep its last
// picture as DIR/<scene>.png, with the data directory in DIR too.
inline app::RunOptions FixturePicture(const std::string& dir, const std::string& scene, int frames) {
    app::RunOptions o;
    o.dataDir = dir + "/data";
    o.buildList = DECOY_SOURCE_DIR "/tests/desktop/" + scene + "/build.json";
    o.frames = frames;
    o.screenshot = dir + "/" + scene + ".png";
    return o;
}

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Server().started()) GTEST_SKIP() << "no X server for the window tests: " << Server().why();
        char tmpl[] = "/tmp/decoy-window-XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    void TearDown() override {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    app::RunOptions Options(const std::string& name, int frames) const {
        app::RunOptions o;
        o.dataDir = dir_ + "/" + name;
        o.scene = 1;
        o.frames = frames;
        return o;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string dir_;
};

// Where a UI object's centre is, as the window's normalised touch coordinates (top-left origin).
inline Vector2 TouchPoint(DesktopPlayer& p, const std::string& name) {
    engine::SceneObject* sceneObj = p.world().Find(name);
    if (!sceneObj) return {-1, -1};
    const engine::ScreenRect r = sceneObj->GetComponent<engine::UiRect>()->screenRect();
    const Vector2 s = p.world().screenSize;
    return {r.center().x / s.x, 1 - r.center().y / s.y};
}

enum class Pointer { Touch, Mouse };

inline void Push(DesktopPlayer& p, Pointer how, Uint32 touchType, Vector2 at, SDL_FingerID finger = 7) {
    SDL_Event e{};
    if (how == Pointer::Touch) {
        e.type = touchType;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = at.x;
        e.tfinger.y = at.y;
        e.tfinger.pressure = 1;
    } else {
        int w = 0, h = 0;
        SDL_GetWindowSize(p.window(), &w, &h);
        const int x = static_cast<int>(at.x * static_cast<float>(w)),
                  y = static_cast<int>(at.y * static_cast<float>(h));
        if (touchType == SDL_FINGERMOTION) {
            e.type = SDL_MOUSEMOTION;
            e.motion.x = x;
            e.motion.y = y;
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.type = touchType == SDL_FINGERDOWN ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
    }
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// A person's first seconds: a tap on the start button, the level's interstitial ad (a fresh
// data directory starts on an even level) sits out its time, then a drag straight up on the
// joystick area walks the player over the level's first coin.
inline constexpr int kPlayFrames = 420;

// The frame after which the level plays: the start tapped, the level's interstitial gone.
inline int TapStartAndSitOutTheAd(DesktopPlayer& p, Pointer how, int frame) {
    static Vector2 start;
    static int ready = -1;
    if (frame == 0) ready = -1;
    if (frame == 2) start = TouchPoint(p, "TapToStart");
    if (frame == 3) Push(p, how, SDL_FINGERDOWN, start);
    if (frame == 4) Push(p, how, SDL_FINGERUP, start);
    if (ready < 0 && frame >= 40 && !engine::ads::MobileAds::network().showing()) ready = frame + 2;
    return ready;
}

inline void PlayTheStart(DesktopPlayer& p, Pointer how, int frame) {
    const int drag = TapStartAndSitOutTheAd(p, how, frame); // the frame the drag begins
    if (drag < 0) return;
    const int t = frame - drag;
    if (t == 0) Push(p, how, SDL_FINGERDOWN, {0.5f, 0.8f});
    if (t >= 2 && t < 200)
        Push(p, how, SDL_FINGERMOTION, {0.5f, 0.8f - 0.002f * static_cast<float>(std::min(t, 52) - 2)});
    if (t == 200) Push(p, how, SDL_FINGERUP, {0.5f, 0.7f});
}

// A key pressed or let go.
inline void PressKey(SDL_Keycode key, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// The recording's entries of one kind, with their frames.
inline std::vector<std::pair<int, nlohmann::json>> Entries(const std::string& recording, const char* key) {
    std::vector<std::pair<int, nlohmann::json>> out;
    for (auto& e : nlohmann::json::parse(recording))
        if (e.contains(key)) out.emplace_back(e.at("frame").get<int>(), e.at(key));
    return out;
}

// A sheet's size in pixels, or {0, 0} when it is not a readable picture.
inline std::pair<int, int> PictureSize(const std::string& path) {
    int w = 0, h = 0, n = 0;
    if (!stbi_info(path.c_str(), &w, &h, &n)) return {0, 0};
    return {w, h};
}

} // namespace support
