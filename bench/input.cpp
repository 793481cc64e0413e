// Loading a long input script from its file, as `--input` does: a recorded session of hours is
// tens of megabytes of short entries.
#include "app/runner/InputScript.h"
#include "engine/core/Log.h"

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
    // The size is tested before each entry, so the text runs past `bytes` by no more than one
    // entry and the closing lines.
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
        // Remainder 4 lands here and carries a time instead of a frame number, at 60 frames a
        // second: i = 4 gives 0.066667.
        default:
            s += "{\"time\": " + std::to_string(i / 60.0) +
                 ", \"call\": {\"object\": \"GameManager\", \"component\": \"GameManager\", \"method\": "
                 "\"LoadScene\", \"arg\": 1}}";
            break;
        }
        s += ",\n";
    }
    // Each entry in the loop ends with a comma, and JSON allows none before the bracket, so one
    // more entry without a comma closes the array.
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
    // Only the unique name is needed: mkstemp has already created the file, and the stream below
    // opens it again by path.
    close(fd);
    const std::string text = Script(megabytes << 20);
    // The unnamed stream dies at the end of this statement, which flushes and closes the file
    // before the timed loop reads it.
    std::ofstream(path, std::ios::binary) << text;
    std::size_t entries = 0;
    for (auto _ : state) {
        app::InputScript script;
        std::string error;
        if (!script.Load(path, error)) {
            state.SkipWithError(error.c_str());
            // SkipWithError does not leave the loop by itself.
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

} // namespace
