// Guards closing in: each guard within reach of the player starts a capture countdown every frame, so at the
// end of a 5 s countdown every guard runs about 300 of them at once.
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "game/flow/EventManager.h"
#include "game/flow/eLayers.h"
#include "game/level/Enemy.h"
#include "game/player/ShapeShifter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace engine;

namespace {

constexpr int kCountdownFrames = 299; // the capture itself would come in frame 301

struct Scene {
    World world;
    ShapeShifter* player = nullptr;

    explicit Scene(int guards) {
        world.MakeCurrent();
        world.SetFrameLength(1.0f / 60.0f);
        world.CreateObject("Hub")->AddComponent<EventManager>();
        SceneObject* floor = world.CreateObject("Floor");
        floor->transform().SetPosition({0, -0.1f, 0});
        auto* ground = floor->AddComponent<BoxCollider>();
        ground->size = {40, 0.2f, 40};
        ground->walkable = true; // the guards stand on a navigation mesh
        SceneObject* p = world.CreateObject("Player");
        p->SetLayer(eLayers::Player);
        player = p->AddComponent<ShapeShifter>();
        for (int i = 0; i < guards; ++i) {
            SceneObject* g = world.CreateObject("Guard");
            g->SetLayer(eLayers::Enemy);
            float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(guards);
            g->transform().SetPosition({2.5f * std::cos(a), 0, 2.5f * std::sin(a)}); // room for 20 agents
            auto* e = g->AddComponent<Enemy>();
            e->minDistance = 3;
            e->CaptureSlider = world.CreateObject("Slider", g)->AddComponent<Image>();
            e->VisionCone = world.CreateObject("Cone", g);
        }
        world.Step();
        for (Enemy* e : world.FindAll<Enemy>())
            e->FindPlayerAutomatically();
    }
};

// Average frame over a whole countdown of N guards closing in together.
void BM_GuardsClosingIn(benchmark::State& state) {
    Log::SetStderr(false);
    const int guards = static_cast<int>(state.range(0));
    std::size_t peakRoutines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(guards);
        state.ResumeTiming();
        scene->world.StepFrames(kCountdownFrames);
        state.PauseTiming();
        peakRoutines = scene->world.routines().running();
        if (scene->player->IsCaptured) state.SkipWithError("captured before the countdown ended");
        scene.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCountdownFrames); // items = frames
    state.counters["routines_at_end"] = static_cast<double>(peakRoutines);
}
BENCHMARK(BM_GuardsClosingIn)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond);

// The last, most loaded frame of the countdown.
void BM_GuardsClosingInLastFrame(benchmark::State& state) {
    Log::SetStderr(false);
    const int guards = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(guards);
        scene->world.StepFrames(kCountdownFrames - 1);
        state.ResumeTiming();
        scene->world.Step();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}
// Each iteration plays the whole countdown untimed first: a few iterations are enough.
BENCHMARK(BM_GuardsClosingInLastFrame)->Arg(20)->Iterations(20)->Unit(benchmark::kMicrosecond);

} // namespace
