#include "desktop/WindowFixture.h"
#include "engine/core/Camera.h"
#include "engine/media/AudioSystem.h"
#include "engine/media/VideoClip.h"
#include "engine/ui/Text.h"
#include "game/flow/GameManager.h"
#include "game/level/Enemy.h"
#include "support/CraftedPictures.h"

#include <SDL_mixer.h>
#include <sys/resource.h>

#include <cmath>
#include <functional>

namespace {

using namespace support;

using WindowTest = WindowFixture;

TEST_F(WindowTest, TheStartScreenOfAFreshDataDirectoryShowsTheLevelLabelInItsRect) {
    app::RunOptions o = Options("data", 5);
    o.screenshot = dir_ + "/start.png";
    DesktopPlayer player(o);
    engine::ScreenRect label;
    std::string text;
    Vector2 screen;
    player.beforeFrame = [&](DesktopPlayer& p, int frame) {
        if (frame != 4) return;
        engine::SceneObject* sceneObj = p.world().Find("LevelText");
        ASSERT_NE(sceneObj, nullptr);
        label = sceneObj->GetComponent<engine::UiRect>()->screenRect();
        text = sceneObj->GetComponent<engine::Text>()->text;
        screen = p.world().screenSize;
    };
    ASSERT_EQ(player.Run(), 0) << player.reason();
    EXPECT_EQ(text, "Level 0");

    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(o.screenshot.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr) << "no screenshot at " << o.screenshot;
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    // The label's rect in picture pixels (the picture's first row is the top).
    const float k = static_cast<float>(w) / screen.x;
    const int x0 = static_cast<int>(label.x * k), x1 = static_cast<int>((label.x + label.width) * k);
    const int y0 = static_cast<int>((screen.y - label.y - label.height) * k),
              y1 = static_cast<int>((screen.y - label.y) * k);
    auto white = [&](int x, int y) {
        const stbi_uc* p = px + (static_cast<std::size_t>(y) * w + x) * 4;
        return p[0] > 220 && p[1] > 220 && p[2] > 220;
    };
    int inside = 0, total = 0, minX = w, maxX = -1;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            ++total;
            if (white(x, y)) {
                ++inside;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
    // White glyphs fill a share of the rect, centred in it as the label is aligned.
    EXPECT_GT(inside, total / 50) << inside << " white pixels of " << total;
    EXPECT_LT(inside, total / 2);
    EXPECT_NEAR((minX + maxX) / 2.0, (x0 + x1) / 2.0, 6);
    // The band right below the label is the dimmed scene, not text.
    int below = 0;
    for (int y = y1 + 2; y < y1 + 2 + (y1 - y0) / 2 && y < h; ++y)
        for (int x = x0; x < x1; ++x)
            below += white(x, y);
    EXPECT_LT(below, inside / 10);
    stbi_image_free(px);
}

// An output the run was asked for and could not write makes the run fail, with its reason.
TEST_F(WindowTest, AnOutputThatCannotBeWrittenFailsTheRunWithItsError) {
    struct Case {
        const char* what;
        std::function<void(app::RunOptions&)> set;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"trace on a full disk", [](app::RunOptions& o) { o.trace = "/dev/full"; },
         "cannot write the trace file '/dev/full': No space left on device"},
        {"screenshot on a full disk", [](app::RunOptions& o) { o.screenshot = "/dev/full"; },
         "decoy: /dev/full: cannot write the PNG file: No space left on device"},
        {"screenshot into a missing folder",
         [this](app::RunOptions& o) { o.screenshot = dir_ + "/missing/shot.png"; },
         "cannot write the PNG file: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app::RunOptions o = Options("data", 3);
        c.set(o);
        DesktopPlayer player(o);
        testing::internal::CaptureStderr();
        const int status = player.Run();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1) << err;
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
        EXPECT_EQ(err.find("decoy: screenshot "), std::string::npos) << "a failed picture reported as taken";
    }
}

// F12 saves the picture into the data directory; a resized window lays the canvas out again and
// the start button works where it now is.
TEST_F(WindowTest, F12SavesAScreenshotAndAResizedWindowKeepsItsButtonsWorking) {
    DesktopPlayer player(Options("data", 300));
    Vector2 before, after;
    bool started = false;
    int tapAt = -1;
    player.beforeFrame = [&](DesktopPlayer& p, int frame) {
        if (frame == 1) {
            before = p.world().screenSize;
            SDL_SetWindowSize(p.window(), 800, 600);
        }
        // The X server answers the resize in its own time.
        if (tapAt < 0 && frame > 1 && p.world().screenSize.x != before.x) {
            after = p.world().screenSize;
            tapAt = frame + 2;
        }
        if (frame == tapAt) Push(p, Pointer::Touch, SDL_FINGERDOWN, TouchPoint(p, "TapToStart"));
        if (frame == tapAt + 1) Push(p, Pointer::Touch, SDL_FINGERUP, TouchPoint(p, "TapToStart"));
        if (frame == tapAt + 4) PressKey(SDLK_F12, true);
        if (frame == 299) started = GameManager::instance && GameManager::instance->GameStart;
    };
    ASSERT_EQ(player.Run(), 0) << player.reason();
    EXPECT_EQ(before.x, 1080);
    EXPECT_EQ(before.y, 1920);
    ASSERT_GE(tapAt, 0) << "the window was not resized";
    // Landscape: the reference turned on its side (1920 x 1080) fits whole, here by its width;
    // the start button of the landscape layout takes the tap.
    EXPECT_EQ(after.x, 1920);
    EXPECT_NEAR(after.y, 1920 * 600 / 800.0, 1);
    EXPECT_TRUE(started);
    int shots = 0;
    for (auto& f : std::filesystem::directory_iterator(dir_ + "/data"))
        shots += f.path().extension() == ".png" && f.path().filename().string().rfind("screenshot-", 0) == 0;
    EXPECT_EQ(shots, 1);
}

// A full-screen ad covers the game: presses reach neither the UI nor the scene, the game's clock
// stands still, and its close button works only once it shows.
TEST_F(WindowTest, AFullScreenAdBlocksInputAndClosesFromItsButtonAfterItsDelay) {
    // The skip button shows once the first lesson's clip has played through: the ad comes after.
    const auto clip = engine::LoadVideoClip(std::string(DECOY_SOURCE_DIR) + "/assets/videos/WalkClip.json");
    ASSERT_NE(clip, nullptr);
    const int t = static_cast<int>(std::ceil(clip->length * 60));
    const std::string script = dir_ + "/ads.json";
    // A loaded interstitial shows at once; the show call after it finds it showing.
    auto call = [](int frame, const char* method) {
        return nlohmann::json{
            {"frame", frame},
            {"call", {{"object", "Ads"}, {"component", "AdmobAdsScript"}, {"method", method}}}};
    };
    std::ofstream(script) << nlohmann::json::array(
        {call(t + 5, "LoadInterstitialAd"), call(t + 60, "ShowInterstitialAd")});
    app::RunOptions o = Options("data", t + 160);
    o.scene = 0;
    o.input = script;
    o.trace = dir_ + "/run.trace";
    DesktopPlayer player(o);
    bool closeEarly = true, shownAt80 = false, shownAfterClose = true;
    double timeAt80 = -1, timeAt125 = -2, timeAt150 = -1;
    Vector2 skip;
    player.beforeFrame = [&](DesktopPlayer& p, int at) {
        float r[4];
        const Vector2 s = p.world().screenSize;
        const int frame = at - t;
        if (frame == 69) skip = TouchPoint(p, "Skip");
        // Before its delay the ad has no close button, and the tutorial's skip button under it
        // does not take the press.
        if (frame == 70) {
            closeEarly = p.AdCloseButton(r);
            Push(p, Pointer::Touch, SDL_FINGERDOWN, skip);
            Push(p, Pointer::Touch, SDL_FINGERUP, skip);
        }
        if (frame == 80) {
            shownAt80 = engine::ads::MobileAds::network().showing().has_value();
            timeAt80 = p.world().time();
        }
        if (frame == 125) timeAt125 = p.world().time();
        if (frame == 150) timeAt150 = p.world().time();
        if (frame == 130 && p.AdCloseButton(r)) {
            const Vector2 c{(r[0] + r[2] / 2) / s.x, 1 - (r[1] + r[3] / 2) / s.y};
            Push(p, Pointer::Touch, SDL_FINGERDOWN, c);
            Push(p, Pointer::Touch, SDL_FINGERUP, c);
        }
        if (frame == 140) shownAfterClose = engine::ads::MobileAds::network().showing().has_value();
    };
    ASSERT_EQ(player.Run(), 0) << player.reason();
    EXPECT_GE(skip.x, 0) << "no skip button on the screen";
    EXPECT_FALSE(closeEarly);
    EXPECT_TRUE(shownAt80);
    EXPECT_FALSE(shownAfterClose) << "the close button did not close the ad";
    EXPECT_EQ(timeAt125, timeAt80) << "the game's clock ran under the ad";
    EXPECT_GT(timeAt150, timeAt125) << "the game stayed held after the ad closed";
    const std::string trace = Read(o.trace);
    // One scene load: the skip press never reached the button.
    int loads = 0;
    for (std::size_t at = trace.find("\"scene_loaded\""); at != std::string::npos;
         at = trace.find("\"scene_loaded\"", at + 1))
        ++loads;
    EXPECT_EQ(loads, 1) << trace;
    EXPECT_NE(trace.find("\"ad_closed\""), std::string::npos);
}

// While either full-screen ad shows, the level is held: no guard takes a step and no game time
// passes; once it has closed the guards walk their routes again. A fresh data directory starts on
// an even level, so the level opens with its interstitial; the rewarded ad comes from the script.
TEST_F(WindowTest, AFullScreenAdHoldsTheGuardsStillUntilItCloses) {
    const std::string script = dir_ + "/rewarded.json";
    std::ofstream(script) << R"([
        {"frame": 260, "call": {"object": "Ads", "component": "AdmobAdsScript", "method": "LoadRewardedAd"}},
        {"frame": 320, "call": {"object": "Ads", "component": "AdmobAdsScript", "method": "ShowRewardedAd"}}
    ])";
    app::RunOptions o = Options("data", 620);
    o.input = script;
    DesktopPlayer player(o);
    using engine::ads::AdFormat;
    struct Held {
        AdFormat format;
        int frames = 0;          // frames it showed
        bool guardMoved = false; // a guard moved while it showed
        bool clockRan = false;   // the game's time passed while it showed
        bool movedAfter = false; // a guard moved within the second after it closed
        int closedAt = -1;
    };
    Held cases[] = {{AdFormat::Interstitial}, {AdFormat::Rewarded}};
    std::vector<Vector2> last;
    double lastTime = 0;
    Held* previous = nullptr;
    player.beforeFrame = [&](DesktopPlayer& p, int frame) {
        std::vector<Vector2> at;
        for (Enemy* e : p.world().FindAll<Enemy>()) {
            const auto pos = e->sceneObject().transform().position();
            at.emplace_back(pos.x, pos.z);
        }
        const auto& showing = engine::ads::MobileAds::network().showing();
        Held* now = nullptr;
        for (Held& c : cases)
            if (showing && showing->format == c.format) now = &c;
        const bool moved = at.size() != last.size() ||
                           !std::equal(at.begin(), at.end(), last.begin(),
                                       [](Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; });
        // Compare with the frame before only when that one was held too.
        if (now && now == previous) {
            ++now->frames;
            now->guardMoved |= moved;
            now->clockRan |= p.world().time() != lastTime;
        }
        if (previous && !now) previous->closedAt = frame;
        for (Held& c : cases)
            if (!now && c.closedAt >= 0 && frame > c.closedAt + 1 && frame <= c.closedAt + 60)
                c.movedAfter |= moved;
        previous = now;
        last = at;
        lastTime = p.world().time();
    };
    ASSERT_EQ(player.Run(), 0) << player.reason();
    for (const Held& c : cases) {
        SCOPED_TRACE(engine::ads::FormatName(c.format));
        EXPECT_GT(c.frames, 100) << "the ad did not show long";
        EXPECT_FALSE(c.guardMoved);
        EXPECT_FALSE(c.clockRan);
        EXPECT_GE(c.closedAt, 0) << "the ad never closed";
        EXPECT_TRUE(c.movedAfter) << "no guard walked after the ad";
    }
}

engine::Vector3 PlayerAt(DesktopPlayer& p) {
    engine::SceneObject* hero = p.world().Find("Player");
    return hero ? hero->transform().position() : engine::Vector3{};
}

// Each key steers as the joystick does: held, the recording has its direction, the player walks
// that way (up the screen is +z, right is +x); released, the joystick lets go.
TEST_F(WindowTest, WasdAndArrowKeysSteerAsTheJoystick) {
    struct Case {
        SDL_Keycode key;
        Vector2 direction;
    };
    const Case cases[] = {{SDLK_w, {0, 1}},  {SDLK_UP, {0, 1}},    {SDLK_s, {0, -1}}, {SDLK_DOWN, {0, -1}},
                          {SDLK_a, {-1, 0}}, {SDLK_LEFT, {-1, 0}}, {SDLK_d, {1, 0}},  {SDLK_RIGHT, {1, 0}}};
    constexpr int kHold = 24, kEach = 34;
    const int n = static_cast<int>(std::size(cases));
    app::RunOptions o = Options("data", 260 + n * kEach);
    o.record = dir_ + "/keys.json";
    DesktopPlayer player(o);
    std::vector<engine::Vector3> from(std::size(cases)), to(std::size(cases));
    int ready = -1;
    player.beforeFrame = [&](DesktopPlayer& p, int frame) {
        ready = TapStartAndSitOutTheAd(p, Pointer::Touch, frame);
        if (ready < 0 || frame < ready) return;
        const int i = (frame - ready) / kEach, t = (frame - ready) % kEach;
        if (i >= n) return;
        if (t == 0) {
            from[static_cast<std::size_t>(i)] = PlayerAt(p);
            PressKey(cases[i].key, true);
        }
        if (t == kHold) {
            to[static_cast<std::size_t>(i)] = PlayerAt(p);
            PressKey(cases[i].key, false);
        }
    };
    ASSERT_EQ(player.Run(), 0) << player.reason();
    ASSERT_GE(ready, 0) << "the level never started";
    ASSERT_LT(ready + n * kEach, o.frames) << "the run ended before the last key";
    const auto joystick = Entries(Read(o.record), "joystick");
    std::vector<Vector2> held;
    int releases = 0;
    for (auto& [frame, d] : joystick) {
        if (d.is_null())
            ++releases;
        else
            held.emplace_back(d[0].get<float>(), d[1].get<float>());
    }
    ASSERT_EQ(held.size(), std::size(cases)) << Read(o.record);
    EXPECT_EQ(releases, n);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(SDL_GetKeyName(cases[i].key));
        const auto k = static_cast<std::size_t>(i);
        EXPECT_NEAR(held[k].x, cases[i].direction.x, 1e-3f);
        EXPECT_NEAR(held[k].y, cases[i].direction.y, 1e-3f);
        const float dx = to[k].x - from[k].x, dz = to[k].z - from[k].z;
        EXPECT_GT(dx * cases[i].direction.x + dz * cases[i].direction.y, 0.5f)
            << "moved " << dx << ", " << dz;
    }
}

// M mutes and unmutes; on a sound device (SDL's dummy one here) the mixer's master volume follows.
TEST_F(WindowTest, MTogglesTheSound) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    DesktopPlayer player(Options("data", 40));
    bool mutedAt20 = false, unmutedAt30 = true;
    int volumeAt20 = -1, volumeAt30 = -1;
    player.beforeFrame = [&](DesktopPlayer& p, int frame) {
        if (frame == 10 || frame == 25) {
            PressKey(SDLK_m, true);
            PressKey(SDLK_m, false);
        }
        if (frame == 20) {
            mutedAt20 = p.muted();
            volumeAt20 = Mix_MasterVolume(-1);
        }
        if (frame == 30) {
            unmutedAt30 = !p.muted();
            volumeAt30 = Mix_MasterVolume(-1);
        }
    };
    const int status = player.Run();
    const std::string backend = player.world().system<engine::AudioSystem>().backend().name();
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(status, 0) << player.reason();
    EXPECT_TRUE(mutedAt20);
    EXPECT_TRUE(unmutedAt30);
    ASSERT_EQ(backend, "sdl2_mixer") << "no dummy sound device";
    EXPECT_EQ(volumeAt20, 0);
    EXPECT_EQ(volumeAt30, MIX_MAX_VOLUME);
}

// The person closes the level's interstitial from its button as soon as it shows, then walks:
// the recording holds the close, and the headless replay closes the ad in the same frame.
TEST_F(WindowTest, AnAdClosedEarlyReplaysHeadlessWithTheSameTrace) {
    app::RunOptions o = Options("window", 300);
    o.record = dir_ + "/session.json";
    o.trace = dir_ + "/window.trace";
    DesktopPlayer player(o);
    int closedAt = -1, walk = -1;
    player.beforeFrame = [&](DesktopPlayer& p, int frame) {
        if (frame == 3) Push(p, Pointer::Touch, SDL_FINGERDOWN, TouchPoint(p, "TapToStart"));
        if (frame == 4) Push(p, Pointer::Touch, SDL_FINGERUP, TouchPoint(p, "TapToStart"));
        float r[4];
        if (closedAt < 0 && p.AdCloseButton(r)) {
            const Vector2 s = p.world().screenSize;
            const Vector2 at{(r[0] + r[2] / 2) / s.x, 1 - (r[1] + r[3] / 2) / s.y};
            Push(p, Pointer::Touch, SDL_FINGERDOWN, at);
            Push(p, Pointer::Touch, SDL_FINGERUP, at);
            closedAt = frame;
        }
        if (closedAt >= 0 && walk < 0 && !engine::ads::MobileAds::network().showing()) walk = frame + 2;
        if (frame == walk) Push(p, Pointer::Touch, SDL_FINGERDOWN, {0.5f, 0.8f});
        if (walk >= 0 && frame > walk && frame < walk + 60)
            Push(p, Pointer::Touch, SDL_FINGERMOTION, {0.5f, 0.7f});
        if (walk >= 0 && frame == walk + 60) Push(p, Pointer::Touch, SDL_FINGERUP, {0.5f, 0.7f});
    };
    ASSERT_EQ(player.Run(), 0) << player.reason();
    ASSERT_GE(walk, 0) << "the ad was not closed";
    ASSERT_LT(walk + 60, o.frames);
    const std::string recording = Read(o.record);
    EXPECT_NE(recording.find("\"ad\":\"close\""), std::string::npos) << recording;

    app::RunOptions h = Options("headless", o.frames);
    h.headless = true;
    h.pauseUnderAds = true;
    h.input = o.record;
    h.trace = dir_ + "/headless.trace";
    ASSERT_EQ(app::RunHeadless(h), 0);
    const std::string a = Read(o.trace);
    // Closed well before the ad would have closed itself (180 frames after it showed).
    EXPECT_LT(closedAt, 150);
    EXPECT_NE(a.find("\"ad_closed\""), std::string::npos);
    EXPECT_EQ(a, Read(h.trace));
}

// A person plays, pauses, restarts the level from the pause menu and plays again: the recording
// holds every press the game acted on (the start button twice, the menu's restart) and the
// headless replay gives the same trace.
TEST_F(WindowTest, ARecordedSessionWithAPauseMenuRestartReplaysHeadlessToTheSameTrace) {
    constexpr int kRestartAt = kPlayFrames + 20, kFrames = kPlayFrames + 20 + kPlayFrames;
    app::RunOptions o = Options("window", kFrames);
    o.record = dir_ + "/session.json";
    o.trace = dir_ + "/window.trace";
    DesktopPlayer player(o);
    int restarted = -1;
    bool escaped = false;
    player.beforeFrame = [&](DesktopPlayer& p, int frame) {
        if (restarted < 0) PlayTheStart(p, Pointer::Touch, frame);
        if (frame == kRestartAt && !escaped) {
            escaped = true; // the frames stand still while paused: this frame comes again
            PressKey(SDLK_ESCAPE, true);
            PressKey(SDLK_ESCAPE, false);
        }
        if (p.paused() && restarted < 0) {
            float r[4];
            ASSERT_TRUE(p.PauseButton(1, r));
            const Vector2 s = p.world().screenSize;
            const Vector2 at{(r[0] + r[2] / 2) / s.x, 1 - (r[1] + r[3] / 2) / s.y};
            Push(p, Pointer::Mouse, SDL_FINGERDOWN, at);
            Push(p, Pointer::Mouse, SDL_FINGERUP, at);
            restarted = frame;
        }
        if (restarted >= 0) PlayTheStart(p, Pointer::Touch, frame - restarted);
    };
    ASSERT_EQ(player.Run(), 0) << player.reason();
    ASSERT_GE(restarted, 0);

    const std::string recording = Read(o.record);
    EXPECT_NE(recording.find("\"menu\":\"restart\""), std::string::npos) << recording;
    EXPECT_NE(recording.find("\"joystick\":["), std::string::npos) << recording;
    EXPECT_EQ(recording.find("\"click\""), std::string::npos) << recording;
    EXPECT_GE(Entries(recording, "pointer").size(), 4u) << recording; // the start button, twice

    app::RunOptions h = Options("headless", kFrames);
    h.headless = true;
    h.pauseUnderAds = true; // as the window always does: the level opens with an interstitial
    h.input = o.record;
    h.trace = dir_ + "/headless.trace";
    ASSERT_EQ(app::RunHeadless(h), 0);
    const std::string a = Read(o.trace), b = Read(h.trace);
    // The walk picked the coin up, so the trace holds more than the start; the level loaded twice.
    EXPECT_NE(a.find("\"clip\":\"cash\""), std::string::npos) << a;
    int loads = 0;
    for (std::size_t at = a.find("\"scene_loaded\""); at != std::string::npos;
         at = a.find("\"scene_loaded\"", at + 1))
        ++loads;
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(a, b);
}

// The whole play-through, every lesson and level, played in the window: its presses go through
// SDL's event queue as a mouse's, at the positions the recorded solution gives.
TEST_F(WindowTest, ThePlayThroughWinsEveryLevelThroughTheWindowsEventQueue) {
    std::ifstream in(DECOY_SOURCE_DIR "/tests/solutions/index.json");
    const nlohmann::json entry = nlohmann::json::parse(in).at("playthrough.json");
    app::RunOptions o = Options("data", entry.at("frames").get<int>());
    o.scene = 0;
    o.windowWidth = 135; // small: the pictures cost time, the screen's units stay the same
    o.windowHeight = 240;
    o.input = DECOY_SOURCE_DIR "/tests/solutions/playthrough.json";
    o.trace = dir_ + "/window.trace";
    DesktopPlayer player(o);
    // Counted as they enter SDL's queue.
    int presses = 0;
    const SDL_EventFilter count = [](void* n, SDL_Event* e) {
        if (e->type == SDL_MOUSEBUTTONDOWN) ++*static_cast<int*>(n);
        return 1;
    };
    SDL_AddEventWatch(count, &presses);
    const int status = player.Run();
    SDL_DelEventWatch(count, &presses);
    ASSERT_EQ(status, 0) << player.reason();
    std::vector<int> completed;
    std::ifstream trace(o.trace);
    for (std::string line; std::getline(trace, line);) {
        const auto l = nlohmann::json::parse(line);
        EXPECT_NE(l.value("name", ""), "Level_Failed") << line;
        if (l.value("name", "") == "Level_Complete") completed.push_back(l.at("value").get<int>());
    }
    std::vector<int> all(static_cast<std::size_t>(entry.at("levels").get<int>()));
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = static_cast<int>(i);
    EXPECT_EQ(completed, all);
    int scripted = 0;
    for (const auto& e : nlohmann::json::parse(Read(o.input)))
        scripted += e.value("pressed", false) ? 1 : 0;
    EXPECT_EQ(presses, scripted);
}

TEST_F(WindowTest, ARecordedClipHoldsOnePictureForEachStepOfItsRate) {
    // 60 steps at 10 pictures a second: one picture every sixth step, a third of the window's size.
    app::RunOptions o = Options("clip", 60);
    o.scene = 0;
    o.windowWidth = 270;
    o.windowHeight = 480;
    o.clipRate = 10;
    o.recordClip = dir_ + "/Clip.png";
    DesktopPlayer player(o);
    ASSERT_EQ(player.Run(), 0) << player.reason();
    const auto clip = engine::LoadVideoClip(dir_ + "/Clip.json");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frameCount, 10);
    EXPECT_EQ(clip->columns, 8);
    EXPECT_FLOAT_EQ(clip->frameRate, 10);
    EXPECT_FLOAT_EQ(clip->length, 1);
    EXPECT_EQ(PictureSize(o.recordClip), std::make_pair(8 * 90, 2 * 160));
}

// The tutorial's clip sheets replaced by a real PNG of 16384 pixels a side (1.7 MB of file, a
// gigabyte decoded): the window says which picture it cannot read and why, in one line, and
// plays on without decoding it. (A sheet that is no PNG at all already stops the clip's load.)
TEST_F(WindowTest, APictureOfMoreThan4096PixelsASideIsAnErrorLineNotAGigabyte) {
    std::filesystem::copy(DECOY_SOURCE_DIR "/assets", dir_ + "/assets",
                          std::filesystem::copy_options::recursive);
    const std::string huge = support::BlackPng(16384);
    for (const auto& f : std::filesystem::directory_iterator(dir_ + "/assets/videos"))
        if (f.path().extension() == ".png")
            std::ofstream(f.path(), std::ios::binary | std::ios::trunc) << huge;
    app::RunOptions o = Options("pictures", 20);
    o.scene = 0;
    o.buildList = dir_ + "/assets/build.json";
    std::vector<std::string> errors;
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    {
        DesktopPlayer player(o);
        EXPECT_EQ(player.Run(), 0) << player.reason();
    }
    getrusage(RUSAGE_SELF, &after);
    engine::Log::RemoveSink(sink);
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "no error line" : errors[1]);
    EXPECT_EQ(errors[0].rfind("renderer: cannot read the picture '" + dir_ + "/assets/videos/", 0), 0u)
        << errors[0];
    EXPECT_NE(errors[0].find("16384x16384 pixels (expected at most 4096 a side)"), std::string::npos)
        << errors[0];
    // Decoded, the picture alone would be 1.3 GB; the window itself (under the sanitizer too)
    // takes a few hundred MB.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 768 * 1024) << "kB more at the peak";
}

} // namespace
