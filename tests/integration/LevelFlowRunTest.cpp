#include "app/runner/Runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string kFixture = DECOY_SOURCE_DIR "/tests/scenes/flow";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The level scene from the start click to the next level: a scripted click on the start
// button, a call of LevelComplete(), two clicks of the next button.
TEST(LevelFlowRun, StartCompleteNextStoresTheLevelOnceAndReloads) {
    char tmpl[] = "/tmp/decoy-flow-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    app::RunOptions o;
    o.headless = true;
    o.dataDir = dir + "/data";
    o.buildList = kFixture + "/build.json";
    o.scene = 1;
    o.frames = 150;
    o.input = kFixture + "/input.json";
    o.trace = dir + "/run.trace";
    ASSERT_EQ(app::RunHeadless(o), 0);
    std::string trace = ReadAll(o.trace);
    auto at = [&](const std::string& line) { return trace.find(line); };
    const auto npos = std::string::npos;

    auto start = at(
        R"({"frame":3,"time":0.050000004,"type":"analytics","name":"Level_Start","param":"Level","value":0})");
    auto complete = at(R"("type":"analytics","name":"Level_Complete","param":"Level","value":0})");
    auto store = at(R"({"frame":50,"time":0.8333334,"type":"pref_set","key":"CurrentLevel","int":1})");
    auto reload = at(R"({"frame":141,"time":2.3333335,"type":"scene_loaded","index":1,"name":"Level"})");
    ASSERT_NE(start, npos) << trace;
    ASSERT_NE(complete, npos) << trace;
    ASSERT_NE(store, npos) << trace;
    ASSERT_NE(reload, npos) << trace;
    EXPECT_LT(start, complete);
    EXPECT_LT(complete, store);
    EXPECT_LT(store, reload);
    // The second click of the next button stored nothing more.
    EXPECT_EQ(trace.find(R"("key":"CurrentLevel")", trace.find('\n', store)), npos);
    EXPECT_NE(at(R"("type":"prefs","ints":{"CurrentLevel":1})"), npos);
    fs::remove_all(dir);
}

} // namespace
