// Once a level has settled, a frame in the window allocates nothing: neither the game's step
// nor its picture, through operator new or the physics and navigation libraries' allocators.
// The GL driver's own allocations (Mesa's, in its libraries) are outside what is counted.
#include "app/desktop/DesktopPlayer.h"
#include "desktop/WindowFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/storage/Preferences.h"
#include "game/flow/GameManager.h"

#include <gtest/gtest.h>

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/AllocationCounter.h"
#include "support/LibraryAllocationCounter.h"

namespace {

using support::gLibraryAllocations;
const bool gHooked = support::gLibraryHooked;

// DECOY_ALLOCATION_STACKS=1 prints where each counted allocation comes from.
void PrintStack() {
    static thread_local bool inside = false;
    if (inside) return;
    inside = true;
    void* frames[24];
    const int n = backtrace(frames, 24);
    static const char kLine[] = "--- allocation\n";
    [[maybe_unused]] auto w = write(2, kLine, sizeof kLine - 1);
    backtrace_symbols_fd(frames, n, 2);
    inside = false;
}

struct WindowCase {
    const char* name;
    int currentLevel; // -1: the tutorial
};

class WindowAllocationTest : public support::WindowFixture,
                             public ::testing::WithParamInterface<WindowCase> {};

// The window's own loop (events, step, picture, swap), the player walking the whole time: the
// tutorial, and level 8, the busiest, past its start screen with its guards patrolling. The
// picture's scratch (text, HUD lines, cones, shadows, batches) keeps its room between frames,
// and the pictures a scene names are read at its load. DECOY_ALLOCATION_STACKS=1 says where an
// allocation comes from.
TEST_P(WindowAllocationTest, SteadyFramesAllocateNothing) {
    ASSERT_TRUE(gHooked);
    constexpr int kWarmUp = 180, kCounted = 120;
    const bool stacks = std::getenv("DECOY_ALLOCATION_STACKS") != nullptr;
    if (stacks) PrintStack(); // backtrace loads its unwinder on first use
    app::RunOptions o;
    o.dataDir = dir_ + "/data";
    o.scene = GetParam().currentLevel < 0 ? 0 : 1;
    o.frames = kWarmUp + kCounted + 1;
    app::desktop::DesktopPlayer player(o);
    long ours = 0, libraries = 0;
    bool playing = false;
    player.beforeFrame = [&](app::desktop::DesktopPlayer& p, int frame) {
        engine::World& w = p.world();
        if (frame == 0 && GetParam().currentLevel >= 0) {
            engine::Preferences::SetInt("CurrentLevel", GetParam().currentLevel);
            w.LoadScene(1);
        }
        if (frame == 2 && GetParam().currentLevel >= 0)
            if (engine::SceneObject* start = w.Find("TapToStart")) w.input().QueueClick(start);
        if (frame == 4) w.input().joystickOverride = engine::Vector2{0.3f, 0.9f};
        if (frame == kWarmUp) {
            ours = -support::gAllocations.load();
            libraries = -gLibraryAllocations.load();
            playing = GameManager::instance == nullptr || !GameManager::instance->GameEnded();
            if (GetParam().currentLevel >= 0) {
                engine::SceneObject* level = w.Find("Level 8");
                playing = playing && level && level->activeInScene();
            }
            if (stacks) support::gOnAllocation = &PrintStack;
        }
        if (frame == kWarmUp + kCounted) {
            support::gOnAllocation = nullptr;
            ours += support::gAllocations.load();
            libraries += gLibraryAllocations.load();
            playing = playing && (GameManager::instance == nullptr || !GameManager::instance->GameEnded());
        }
    };
    ASSERT_EQ(player.Run(), 0) << player.reason();
    EXPECT_TRUE(playing) << "the level ended while frames were counted";
    EXPECT_EQ(ours, 0) << "operator new calls in " << kCounted << " window frames";
    EXPECT_EQ(libraries, 0) << "Bullet and Detour allocations in " << kCounted << " window frames";
}

INSTANTIATE_TEST_SUITE_P(TutorialAndLevel8, WindowAllocationTest,
                         ::testing::Values(WindowCase{"Tutorial", -1}, WindowCase{"Level8", 7}),
                         [](const ::testing::TestParamInfo<WindowCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
