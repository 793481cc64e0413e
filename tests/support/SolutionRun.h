#pragma once

// A recorded solution under tests/solutions, set up as a phone plays it: the shipped scenes from a
// fresh data directory, the game held under full-screen ads. The directory goes with the object.
#include "app/runner/Options.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace support {

inline const std::string kSolutions = DECOY_SOURCE_DIR "/tests/solutions/";

struct SolutionRun {
    SolutionRun(const std::string& file, int scene, int frames) {
        char tmpl[] = "/tmp/decoy-solution-XXXXXX";
        dir = mkdtemp(tmpl);
        options.headless = true;
        options.dataDir = dir + "/data";
        options.buildList = DECOY_SOURCE_DIR "/assets/build.json";
        options.scene = scene;
        options.frames = frames;
        options.input = kSolutions + file;
        options.pauseUnderAds = true;
        options.trace = dir + "/run.trace";
    }
    ~SolutionRun() { std::filesystem::remove_all(dir); }
    SolutionRun(const SolutionRun&) = delete;
    SolutionRun& operator=(const SolutionRun&) = delete;

    std::string dir;
    app::RunOptions options;
};

} // namespace support
