#include "support/FixtureRun.h"

#include <gtest/gtest.h>

namespace {

// The level scene from the start click to the next level: a scripted click on the start
// button, a call of LevelComplete(), two clicks of the next button.
TEST(LevelFlowRunTest, StartCompleteNextStoresTheLevelOnceAndReloads) {
    support::FixtureRun run = support::RunFixture("flow", 1, 150);
    ASSERT_EQ(run.exitCode, 0);
    const std::string& trace = run.text;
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
}

} // namespace
