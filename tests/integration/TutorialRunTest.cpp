#include "support/FixtureRun.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>

using nlohmann::json;

namespace {

class TutorialRunTest : public ::testing::Test {
protected:
    // Runs the fixture build from the tutorial scene and returns the trace lines.
    std::vector<json> Run(int frames) {
        support::FixtureRun run = support::RunFixture("tutorial", 0, frames);
        EXPECT_EQ(run.exitCode, 0);
        std::vector<json> lines = run.lines;
        return lines;
    }
    static std::string Dump(const std::vector<json>& lines) {
        std::string out;
        for (auto& l : lines)
            out += l.dump() + "\n";
        return out;
    }
};

// Index of the first line at or after `from` that has all the fields of `like`; npos if none.
std::size_t Find(const std::vector<json>& lines, const json& like, std::size_t from = 0) {
    for (std::size_t i = from; i < lines.size(); ++i) {
        bool all = true;
        for (auto& [k, v] : like.items())
            all = all && lines[i].contains(k) && lines[i][k] == v;
        if (all) return i;
    }
    return std::string::npos;
}

std::size_t Count(const std::vector<json>& lines, const json& like) {
    std::size_t n = 0;
    for (std::size_t i = Find(lines, like); i != std::string::npos; i = Find(lines, like, i + 1))
        ++n;
    return n;
}

TEST_F(TutorialRunTest, BothTutorialLevelsAreCompletedAndTheLevelSceneFollows) {
    const std::vector<json> t = Run(150);
    const std::string all = Dump(t);

    // Scene loads: the first level, its reload, the second level's reload, then the level scene.
    std::vector<int> loads;
    for (auto& l : t)
        if (l["type"] == "scene_loaded") loads.push_back(l["index"]);
    EXPECT_EQ(loads, (std::vector<int>{0, 0, 0, 1})) << all;

    // The first level plays its clip; reaching its flag stores it as complete, on the disk at once.
    EXPECT_NE(Find(t, {{"type", "video"}, {"clip", "WalkClip"}}), std::string::npos) << all;
    std::size_t walk = Find(t, {{"type", "pref_set"}, {"key", "Walk_isComplete"}, {"int", 1}});
    ASSERT_NE(walk, std::string::npos) << all;
    EXPECT_EQ(t[walk + 1]["type"], "pref_flush");
    EXPECT_EQ(t[walk + 1]["reason"], "call");

    // The second one needs the disguise: the crate tapped in the zone, then the flag.
    std::size_t shifted = Find(t, {{"type", "log"}, {"text", "Object clicked"}}, walk);
    std::size_t disguise = Find(t, {{"type", "pref_set"}, {"key", "Disguise_isComplete"}, {"int", 1}}, walk);
    ASSERT_NE(shifted, std::string::npos) << all;
    ASSERT_NE(disguise, std::string::npos) << all;
    EXPECT_LT(shifted, disguise);
    EXPECT_EQ(t[disguise + 1]["type"], "pref_flush");
    EXPECT_EQ(Count(t, {{"type", "pref_set"}, {"key", "Disguise_isComplete"}}), 1u) << "no failed attempt";

    // A banner in every scene; an interstitial only in the level scene, at stored level 0.
    std::size_t levelScene = Find(t, {{"type", "scene_loaded"}, {"index", 1}});
    EXPECT_EQ(Count(t, {{"type", "ad_request"}, {"format", "banner"}, {"keywords", "tutorial-fixture"}}), 4u)
        << all;
    EXPECT_NE(Find(t, {{"type", "log"}, {"text", "Loading banner Ad !!"}}), std::string::npos);
    EXPECT_EQ(Count(t, {{"type", "ad_request"}, {"format", "interstitial"}}), 1u);
    std::size_t inter = Find(t, {{"type", "ad_request"}, {"format", "interstitial"}});
    EXPECT_GT(inter, levelScene);
    EXPECT_NE(Find(t, {{"type", "ad_shown"}, {"format", "interstitial"}}, inter), std::string::npos) << all;
    EXPECT_NE(Find(t, {{"type", "log"}, {"text", "Interstitial ad full screen content opened."}}, inter),
              std::string::npos);

    // The analytics service is checked and started in each scene's load.
    EXPECT_EQ(Count(t, {{"type", "analytics_check"}}), 4u);
    EXPECT_NE(Find(t, {{"type", "analytics_app"}}), std::string::npos);
    EXPECT_NE(Find(t, {{"type", "log"}, {"text", "Ads Initialised !!"}}), std::string::npos);

    // The level scene's watch-ad button loads a rewarded ad at start and pays for the reward.
    std::size_t reward = Find(t, {{"type", "log"}, {"text", "Give reward to player !!"}}, levelScene);
    ASSERT_NE(reward, std::string::npos) << all;
    EXPECT_EQ(t[reward + 1], (json{{"frame", t[reward]["frame"]},
                                   {"time", t[reward]["time"]},
                                   {"type", "pref_set"},
                                   {"key", "TotalCoins"},
                                   {"int", 100}}));
    EXPECT_EQ(Count(t, {{"type", "ad_request"}, {"format", "rewarded"}}), 2u)
        << "one at start, one after the reward";

    EXPECT_EQ(Count(t, {{"type", "log"}, {"level", "error"}}), 0u) << all;
    const json& prefs = t.back();
    ASSERT_EQ(prefs["type"], "prefs");
    EXPECT_EQ(prefs["ints"]["Walk_isComplete"], 1);
    EXPECT_EQ(prefs["ints"]["Disguise_isComplete"], 1);
    EXPECT_EQ(prefs["ints"]["TotalCoins"], 100);
}

} // namespace
