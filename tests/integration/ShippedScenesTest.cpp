/*
 * Runs scenes 0 and 1 headless, each in its own temporary directory, then reads the trace back
 * line by line as JSON to judge the run.
 */
#include "app/runner/Runner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

// The scenes the game ships load and run for ten seconds without one error line.
TEST(ShippedScenesTest, EachSceneOfTheBuildListRunsCleanly) {
    for (int scene : {0, 1}) {
        // mkdtemp writes the finished name into this array, so each scene needs a new one.
        char tmpl[] = "/tmp/decoy-shipped-XXXXXX";
        const std::string dir = mkdtemp(tmpl);
        app::RunOptions o;
        o.headless = true;
        o.dataDir = dir + "/data";
        o.scene = scene;
        o.frames = 600;
        o.trace = dir + "/run.trace";
        EXPECT_EQ(app::RunHeadless(o), 0) << "scene " << scene;
        std::ifstream in(o.trace);
        int loads = 0;
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line);
            EXPECT_NE(j.value("level", ""), "error") << "scene " << scene << ": " << line;
            if (j["type"] == "scene_loaded") ++loads;
        }
        // A trace with no lines has no error line either, hence the check for a load.
        EXPECT_GE(loads, 1) << "scene " << scene;
        std::filesystem::remove_all(dir);
    }
}

} // namespace
