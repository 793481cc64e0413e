// The frame time of the busiest shipped level (level 8) in a 540 x 960 window under Xvfb (Mesa's software
// renderer): the game's step and the picture measured apart, against 16.7 ms for a 60 Hz screen.
#include "GlCalls.h"
#include "app/desktop/DesktopPlayer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/GlRenderer.h"
#include "engine/storage/Preferences.h"
#include "game/flow/GameManager.h"
#include "support/Xvfb.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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
        if (!Start()) {
            error = "level 8 is not the level played";
            player.reset();
        }
    }
    // Level 8, the busiest (the level flow plays CurrentLevel + 1; an odd count shows no
    // interstitial), past the start screen, walking: guards patrol, fans, the joystick and the
    // HUD are drawn.
    bool Start() {
        engine::World& w = player->world();
        engine::Preferences::SetInt("CurrentLevel", 7);
        w.LoadScene(1);
        player->StepGame();
        engine::SceneObject* level = w.Find("Level 8");
        if (!level || !level->activeInScene()) return false;
        w.input().QueueClick(w.Find("TapToStart"));
        player->StepGame();
        w.input().joystickOverride = engine::Vector2{0.3f, 0.9f};
        return true;
    }
    // A capture or the exit ends the level within a few thousand steps: start it again, off
    // the clock, so that every measured frame is one in play.
    void KeepPlaying(benchmark::State& state) {
        if (!GameManager::instance || !GameManager::instance->GameEnded()) return;
        state.PauseTiming();
        Start();
        ++restarts;
        state.ResumeTiming();
    }
    int restarts = 0;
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
    for (auto _ : state) {
        l.KeepPlaying(state);
        l.player->StepGame();
    }
    state.counters["restarts"] = l.restarts;
}
BENCHMARK(BM_LevelLogicStep)->Unit(benchmark::kMillisecond);

void BM_LevelRenderFrame(benchmark::State& state) {
    Level& l = TheLevel();
    if (!l.player) {
        state.SkipWithError(l.error.c_str());
        return;
    }
    // One picture first: epoxy resolves its functions on first use, then they are counted.
    l.player->DrawFrame();
    l.player->FinishDrawing();
    bench::GlCalls::Install();
    bench::GlCalls::Reset();
    std::int64_t frames = 0;
    for (auto _ : state) {
        l.player->DrawFrame();
        l.player->FinishDrawing();
        ++frames;
    }
    // Per picture; the counts are the same in every steady frame.
    using C = bench::GlCalls;
    auto per = [&](std::int64_t n) {
        return static_cast<double>(n) / static_cast<double>(std::max<std::int64_t>(frames, 1));
    };
    state.counters["draws"] = per(C::counts[C::kDraw]);
    state.counters["uniformLookups"] = per(C::counts[C::kUniformLookup]);
    state.counters["bufferData"] = per(C::counts[C::kBufferData]);
    state.counters["glCalls"] = per(C::total());
}
// Time is the wall clock's, CPU the main thread's (Mesa rasterises on its own threads too).
BENCHMARK(BM_LevelRenderFrame)->Unit(benchmark::kMillisecond);
// The same with the whole process's CPU.
void BM_LevelRenderFrameProcessCpu(benchmark::State& state) {
    BM_LevelRenderFrame(state);
}
BENCHMARK(BM_LevelRenderFrameProcessCpu)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The picture with round shadows under things instead of the light's shadow map (--shadows
// blobs, a slow phone's choice).
void BM_LevelRenderFrameBlobShadows(benchmark::State& state) {
    Level& l = TheLevel();
    if (!l.player) {
        state.SkipWithError(l.error.c_str());
        return;
    }
    std::string why;
    l.player->gl().SetShadowMap(0, why);
    BM_LevelRenderFrame(state);
    if (!l.player->gl().SetShadowMap(app::frontend::FrontEnd::kShadowTexels, why))
        state.SkipWithError(why.c_str());
}
BENCHMARK(BM_LevelRenderFrameBlobShadows)->Unit(benchmark::kMillisecond);

// Step, picture and buffer swap, as the window loop does once per frame.
void BM_LevelWholeFrame(benchmark::State& state) {
    Level& l = TheLevel();
    if (!l.player) {
        state.SkipWithError(l.error.c_str());
        return;
    }
    for (auto _ : state) {
        l.KeepPlaying(state);
        l.player->StepGame();
        l.player->DrawFrame();
        l.player->Present();
        l.player->FinishDrawing();
    }
}
BENCHMARK(BM_LevelWholeFrame)->Unit(benchmark::kMillisecond);

} // namespace
