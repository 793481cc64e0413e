#pragma once

// One headless run of a fixture folder under tests/scenes (its build.json and an input file),
// with a data directory of its own that goes with the run.
#include "app/runner/Runner.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace support {

struct FixtureRun {
    int exitCode = -1;
    std::string text;                  // the whole trace
    std::vector<nlohmann::json> lines; // one object per trace line
};

inline FixtureRun RunFixture(const std::string& fixture, int scene, int frames,
                             const std::string& input = "input.json", std::uint32_t seed = 1) {
    const std::string root = DECOY_SOURCE_DIR "/tests/scenes/" + fixture;
    char tmpl[] = "/tmp/decoy-run-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    app::RunOptions o;
    o.headless = true;
    o.dataDir = dir + "/data";
    o.buildList = root + "/build.json";
    o.scene = scene;
    o.seed = seed;
    o.frames = frames;
    o.input = input.starts_with('/') ? input : root + "/" + input; // an absolute path: a file of the test's
    o.trace = dir + "/run.trace";
    FixtureRun run;
    run.exitCode = app::RunHeadless(o);
    std::ifstream in(o.trace);
    std::stringstream all;
    all << in.rdbuf();
    run.text = all.str();
    std::istringstream lines(run.text);
    for (std::string line; std::getline(lines, line);)
        run.lines.push_back(nlohmann::json::parse(line));
    std::filesystem::remove_all(dir);
    return run;
}

} // namespace support
