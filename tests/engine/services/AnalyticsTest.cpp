/*
 * Runs the analytics calls against a real directory under the system temp path. The dependency
 * check answers through a callback during a later world step, and logged events are read back
 * twice, as JSON lines from the events file and as entries caught by a trace sink. The
 * configuration is static, so the fixture points it at its own directory before each test and sets
 * it to an empty string afterwards.
 */
#include "engine/services/Analytics.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/services/ServicesSystem.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;
using namespace engine::analytics;

namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeCurrent();
        // Events left by an earlier run would be counted among the lines the tests read back.
        std::filesystem::remove_all(dir);
        Analytics::Configure(dir.string());
    }
    void TearDown() override {
        Analytics::Configure("");
        std::filesystem::remove_all(dir);
    }
    std::vector<nlohmann::json> Lines() {
        std::vector<nlohmann::json> out;
        std::ifstream in(Analytics::eventsFile());
        for (std::string line; std::getline(in, line);)
            out.push_back(nlohmann::json::parse(line));
        return out;
    }
    World world;
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "decoy_analytics_test" / "data";
};

TEST_F(AnalyticsTest, DependencyCheckRepairsTheDataDirAndAnswersOnALaterFrame) {
    std::vector<DependencyStatus> got;
    Analytics::CheckAndFixDependenciesAsync([&](DependencyStatus s) { got.push_back(s); });
    EXPECT_TRUE(got.empty());
    world.Step();
    EXPECT_EQ(got, (std::vector<DependencyStatus>{DependencyStatus::Available}));
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    EXPECT_EQ(&AnalyticsApp::DefaultInstance(), &AnalyticsApp::DefaultInstance());

    // A data directory that cannot be made is reported, not fatal.
    std::ofstream(dir / "file").put('x');
    // "file" is a regular file, so no directory can be created beneath it.
    Analytics::Configure((dir / "file" / "sub").string());
    Analytics::CheckAndFixDependenciesAsync([&](DependencyStatus s) { got.push_back(s); });
    world.Step();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_STREQ(ToString(got[1]), "UnavailableMissing");
}

TEST_F(AnalyticsTest, EventsBecomeJsonLinesAndTraceEntries) {
    std::vector<TraceFields> traced;
    int sink = Trace::AddSink([&](std::string_view type, const TraceFields& f) {
        if (type == "analytics") traced.push_back(f);
    });
    // Three steps give the event a frame number other than 0, which lines[0] then has to carry.
    world.StepFrames(3);
    Analytics::LogEvent("Level_Start", "Level", 0);
    Analytics::LogEvent("Level_Complete", "Level", 12);
    // The capture starts after the two accepted events, so its two errors belong to the calls
    // below: a name with a space and an empty parameter name. Neither reaches the file or the
    // sink.
    LogCapture log;
    Analytics::LogEvent("Level Start", "Level", 1);
    Analytics::LogEvent("Level_Failed", "", 1);
    Trace::RemoveSink(sink);

    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              nlohmann::json::parse(R"({"frame": 3, "name": "Level_Start", "params": {"Level": 0}})"));
    EXPECT_EQ(lines[1]["params"]["Level"], 12);
    ASSERT_EQ(traced.size(), 2u);
    // Trace fields are compared by position: 0 holds the event name and 2 the value, widened to
    // long long.
    EXPECT_EQ(traced[1][0].second, TraceValue(std::string("Level_Complete")));
    EXPECT_EQ(traced[1][2].second, TraceValue(12LL));
    EXPECT_EQ(log.Errors(), 2);
}

} // namespace
