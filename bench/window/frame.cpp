// The frame time of the busiest shipped level in a 540 x 960 window under Xvfb (Mesa's software
// renderer): the game's step and the picture measured apart, against 16.7 ms for a 60 Hz screen.
#include "app/desktop/DesktopPlayer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "support/Xvfb.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

struct Level {
    support::Xvfb xvfb;
    std::string dir;
    std::unique_ptr<app::desktop::DesktopPlayer> player;
    std::string error;

    Level() {
        if (!xvfb.started()) {
            error = xvfb.why();
            return;
        }
        char tmpl[] = "/tmp/decoy-bench-XXXXXX";
        dir = mkdtemp(tmpl);
        app::RunOptions o;
        o.dataDir = dir + "/data";
        o.scene = 1;
        o.frames = 1; // unpaced: no vsync wait in the picture's time
        player = std::make_unique<app::desktop::DesktopPlayer>(o);
        if (!player->Open() || !player->opened()) {
            error = "no window: " + player->reason();
            player.reset();
            return;
        }
        // Past the start screen, walking: guards patrol, fans, the joystick and the HUD are drawn.
        engine::World& w = player->world();
        player->StepGame();
        w.input().QueueClick(w.Find("TapToStart"));
        player->StepGame();
        w.input().joystickOverride = engine::Vector2{0.3f, 0.9f};
    }
    ~Level() {
        if (player) player->Close();
        player.reset();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
};

Level& TheLevel() {
    static Level level;
    return level;
}

void BM_LevelLogicStep(benchmark::State& state) {
    Level& l = TheLevel();
    if (!l.player) {
        state.SkipWithError(l.error.c_str());
        return;
    }
    for (auto _ : state)
        l.player->StepGame();
}
BENCHMARK(BM_LevelLogicStep)->Unit(benchmark::kMillisecond);

void BM_LevelRenderFrame(benchmark::State& state) {
    Level& l = TheLevel();
    if (!l.player) {
        state.SkipWithError(l.error.c_str());
        return;
    }
    for (auto _ : state) {
        l.player->DrawFrame();
        l.player->FinishDrawing();
    }
}
BENCHMARK(BM_LevelRenderFrame)->Unit(benchmark::kMillisecond);

// Step, picture and buffer swap, as the window loop does once per frame.
void BM_LevelWholeFrame(benchmark::State& state) {
    Level& l = TheLevel();
    if (!l.player) {
        state.SkipWithError(l.error.c_str());
        return;
    }
    for (auto _ : state) {
        l.player->StepGame();
        l.player->DrawFrame();
        l.player->Present();
        l.player->FinishDrawing();
    }
}
BENCHMARK(BM_LevelWholeFrame)->Unit(benchmark::kMillisecond);

} // namespace
