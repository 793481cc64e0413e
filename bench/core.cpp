/*
 * Times three costs of the engine core: raising an event, resuming waiting routines and starting
 * new ones. Each benchmark sets up its own objects before the timed loop.
 */
#include "engine/core/Engine.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

struct Counter {
    int hits = 0;
    void Hit(int v) { hits += v; }
};

void BM_RaiseEventTenSubscribers(benchmark::State& state) {
    Event<int> ev;
    std::vector<Counter> counters(10);
    for (auto& c : counters)
        ev.Subscribe(&c, &Counter::Hit);
    for (auto _ : state)
        ev.Raise(1);
    // Uses a result of the handlers, so the compiler cannot drop their work as unused.
    benchmark::DoNotOptimize(counters[0].hits);
}
BENCHMARK(BM_RaiseEventTenSubscribers);

struct Waiter : Behaviour {
    Routine Wait() {
        // Never finishes, so the number of waiting routines stays the same in every timed frame.
        for (;;)
            co_await NextFrame{};
    }
};

// One frame of an otherwise empty world with N routines waiting a frame.
void BM_ResumeWaitingRoutines(benchmark::State& state) {
    Log::SetStderr(false);
    World world;
    auto* w = world.CreateObject("w")->AddComponent<Waiter>();
    for (int i = 0; i < state.range(0); ++i)
        w->StartRoutine(w->Wait());
    world.Step();
    for (auto _ : state)
        world.Step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ResumeWaitingRoutines)->Arg(1000);

struct Starter : Behaviour {
    Routine Countdown(float* t) {
        while (*t > 0) {
            *t -= Time::stepTime();
            co_await NextFrame{};
        }
    }
    // Floats near 1e9 lie 64 apart, so subtracting a step of a fraction of a second rounds back to
    // the same value: the countdowns sharing it do not run out by themselves.
    float left = 1e9f;
    void OnFrameStep() override { StartRoutine(Countdown(&left)); }
};

// Starting one routine per frame per behaviour, the way a guard closing in does.
void BM_StartRoutinePerFrame(benchmark::State& state) {
    World world;
    auto* s = world.CreateObject("s")->AddComponent<Starter>();
    for (int i = 0; i < 300; ++i)
        world.Step();
    for (auto _ : state) {
        world.Step();
        // Each step adds a routine that keeps running, so the pile is cleared past 300, off the
        // clock, to bound the cost of a frame.
        if (world.routines().running() > 300) {
            state.PauseTiming();
            s->StopAllRoutines();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_StartRoutinePerFrame);

} // namespace
