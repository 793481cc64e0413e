#include "desktop/WindowFixture.h"
#include "game/flow/GameManager.h"

#include <cstdint>

namespace {

using namespace support;

class WindowInputTest : public WindowFixture, public ::testing::WithParamInterface<Pointer> {};

TEST_P(WindowInputTest, ATapOnStartAndADragOnTheJoystickStartTheLevelAndMoveThePlayer) {
    DesktopPlayer player(Options("data", kPlayFrames));
    float startZ = 0, endZ = 0;
    bool started = false, seen = false;
    player.beforeFrame = [&](DesktopPlayer& p, int frame) {
        PlayTheStart(p, GetParam(), frame);
        // The level flow switches the level (and its player) on during the first frame.
        engine::SceneObject* hero = p.world().Find("Player");
        if (!hero) return;
        if (!seen) startZ = hero->transform().position().z;
        seen = true;
        if (frame == kPlayFrames - 1) {
            endZ = hero->transform().position().z;
            started = GameManager::instance && GameManager::instance->GameStart;
        }
    };
    ASSERT_EQ(player.Run(), 0) << player.reason();
    ASSERT_TRUE(seen) << "no player in the level";
    EXPECT_TRUE(started);
    // Up the screen is away from the camera: the player walks forward.
    EXPECT_GT(endZ - startZ, 1.0f) << "from z " << startZ << " to " << endZ;
}

// Escape stops the game's clock; Quit on the pause menu ends the run and the store is saved; the
// recording holds the Quit, and its headless replay ends on the same frame with the same trace.
TEST_P(WindowInputTest, EscapePausesAndQuitFromThePauseMenuSavesTheStore) {
    // The run would go on for a long time: only Quit ends it.
    app::RunOptions o = Options("data", 100000);
    o.record = dir_ + "/session.json";
    o.trace = dir_ + "/window.trace";
    DesktopPlayer player(o);
    std::int64_t pausedAt = -1, later = -1;
    int pausedPictures = 0;
    bool escaped = false;
    player.beforeFrame = [&](DesktopPlayer& p, int frame) {
        if (frame == 3) Push(p, GetParam(), SDL_FINGERDOWN, TouchPoint(p, "TapToStart"));
        if (frame == 4) Push(p, GetParam(), SDL_FINGERUP, TouchPoint(p, "TapToStart"));
        if (frame == 10 && !escaped) {
            PressKey(SDLK_ESCAPE, true);
            PressKey(SDLK_ESCAPE, false);
            escaped = true;
        }
        if (!p.paused()) return;
        if (pausedPictures == 0) pausedAt = p.world().frameCount();
        // Twenty pictures of the pause menu, then Quit.
        if (++pausedPictures == 20) {
            later = p.world().frameCount();
            float r[4];
            ASSERT_TRUE(p.PauseButton(2, r));
            const Vector2 s = p.world().screenSize;
            const Vector2 at{(r[0] + r[2] / 2) / s.x, 1 - (r[1] + r[3] / 2) / s.y};
            Push(p, GetParam(), SDL_FINGERDOWN, at);
            Push(p, GetParam(), SDL_FINGERUP, at);
        }
    };
    ASSERT_EQ(player.Run(), 0) << player.reason();
    EXPECT_EQ(pausedPictures, 20) << "the run did not end on Quit";
    EXPECT_EQ(pausedAt, 10);
    EXPECT_EQ(later, pausedAt) << "the game stepped while paused";
    // The level started, so its count was stored; the exit saved the store.
    EXPECT_TRUE(std::filesystem::exists(dir_ + "/data/prefs.json"));
    // The recording ends with the Quit, and its replay ends where the window's run did.
    const auto quit = Entries(Read(o.record), "menu");
    ASSERT_EQ(quit.size(), 1u);
    EXPECT_EQ(quit[0].first, pausedAt);
    EXPECT_EQ(quit[0].second, "quit");
    app::RunOptions h = Options("headless", 100000);
    h.headless = true;
    h.pauseUnderAds = true;
    h.input = o.record;
    h.trace = dir_ + "/headless.trace";
    ASSERT_EQ(app::RunHeadless(h), 0);
    EXPECT_EQ(Read(o.trace), Read(h.trace));
}

INSTANTIATE_TEST_SUITE_P(Pointers, WindowInputTest, ::testing::Values(Pointer::Touch, Pointer::Mouse),
                         [](const auto& info) { return info.param == Pointer::Touch ? "Touch" : "Mouse"; });

} // namespace
