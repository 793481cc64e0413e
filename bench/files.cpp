// Long input files: an input script loaded as `--input` does (a recorded session of hours is tens
// of megabytes of short entries), and a scene of many objects loaded and then unloaded.
#include "app/runner/InputScript.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene_io/SceneFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A script of about `bytes` bytes with every kind of entry a recording or a test writes.
std::string Script(std::size_t bytes) {
    std::string s = "[\n";
    for (int i = 1; s.size() < bytes; ++i) {
        const std::string frame = "{\"frame\": " + std::to_string(i) + ", ";
        switch (i % 5) {
        case 0:
            s += frame + "\"joystick\": [0.25, -0.5]}";
            break;
        case 1:
            s += frame + "\"joystick\": null}";
            break;
        case 2:
            s += frame + "\"tap\": \"Coin " + std::to_string(i % 97) + "\"}";
            break;
        case 3:
            s += frame + "\"pointer\": [512.5, 300], \"pressed\": true}";
            break;
        default:
            s += "{\"time\": " + std::to_string(i / 60.0) +
                 ", \"call\": {\"object\": \"GameManager\", \"component\": \"GameManager\", \"method\": "
                 "\"LoadScene\", \"arg\": 1}}";
            break;
        }
        s += ",\n";
    }
    s += "{\"frame\": 1, \"joystick\": null}\n]\n";
    return s;
}

void BM_LoadInputScript(benchmark::State& state) {
    engine::Log::SetStderr(false);
    const std::size_t megabytes = static_cast<std::size_t>(state.range(0));
    char path[] = "/tmp/decoy-bench-input-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("cannot create a temporary file");
        return;
    }
    close(fd);
    const std::string text = Script(megabytes << 20);
    std::ofstream(path, std::ios::binary) << text;
    std::size_t entries = 0;
    for (auto _ : state) {
        app::InputScript script;
        std::string error;
        if (!script.Load(path, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        entries = script.entries().size();
        benchmark::DoNotOptimize(entries);
    }
    std::remove(path);
    state.counters["entries"] = static_cast<double>(entries);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadInputScript)->Arg(1)->Arg(2)->Arg(4)->Arg(50)->Unit(benchmark::kMillisecond);

// A scene of about `bytes` bytes of plain objects, some of them hidden.
std::string SceneText(std::size_t bytes) {
    std::string s = "{\"name\": \"Big\", \"objects\": [\n";
    for (int i = 0; s.size() < bytes; ++i)
        s += (i ? ",\n" : "") + std::string("{\"name\": \"Prop ") + std::to_string(i) +
             "\", \"transform\": {\"position\": [" + std::to_string(i % 100) + ", 0, " +
             std::to_string(i / 100) + "]}, \"active\": " + (i % 7 ? "true" : "false") + "}";
    return s + "\n]}\n";
}

// The scene built from its text, then unloaded by the next scene load.
void BM_LoadAndUnloadScene(benchmark::State& state) {
    engine::Log::SetStderr(false);
    const std::string text = SceneText(static_cast<std::size_t>(state.range(0)) << 20);
    std::size_t objects = 0;
    for (auto _ : state) {
        engine::World world;
        bool big = true;
        world.SetSceneLoader(
            [&](engine::World& w, engine::Scene& scene, int) {
                std::string error;
                return !big || engine::LoadSceneText(w, scene, text, "big.json", "", error);
            },
            1);
        if (!world.LoadSceneNow(0)) {
            state.SkipWithError("the scene does not load");
            break;
        }
        objects = 0;
        world.ForEachObject(true, [&](engine::SceneObject&) { return ++objects > 0; });
        big = false;
        world.LoadSceneNow(0);
    }
    state.counters["objects"] = static_cast<double>(objects);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LoadAndUnloadScene)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace
