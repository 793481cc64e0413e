// The player walks up to a guard and kills it, once with a melee weapon and once with a gun: the
// fixture scenes under tests/scenes/combat, run headless. The trace shows every strike (the
// weapon's sound), the guard's hit reactions and death (its animator states' sounds) and the cap
// the guard drops (the copy's sound on waking).
#include "engine/core/Engine.h"
#include "support/FixtureRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

struct Line {
    int frame;
    nlohmann::json j;
};

class CombatRunTest : public ::testing::Test {
protected:
    std::vector<Line> Run(int scene) {
        support::FixtureRun run = support::RunFixture("combat", scene, 420);
        EXPECT_EQ(run.exitCode, 0);
        std::vector<Line> lines;
        for (auto& j : run.lines)
            lines.push_back({j["frame"].get<int>(), j});
        return lines;
    }
    // The sounds of the fight in order, as "clip@frame".
    static std::vector<std::pair<std::string, int>> Sounds(const std::vector<Line>& lines) {
        std::vector<std::pair<std::string, int>> out;
        for (auto& l : lines)
            if (l.j["type"] == "sound") out.emplace_back(l.j["clip"].get<std::string>(), l.frame);
        return out;
    }
    static std::string Clips(const std::vector<std::pair<std::string, int>>& sounds) {
        std::string s;
        for (auto& [clip, frame] : sounds)
            s += (s.empty() ? "" : " ") + clip;
        return s;
    }
    static int Count(const std::vector<Line>& lines, const std::string& text) {
        int n = 0;
        for (auto& l : lines)
            if (l.j["type"] == "log" && l.j["text"] == text) ++n;
        return n;
    }
    static void NoErrors(const std::vector<Line>& lines) {
        for (auto& l : lines)
            EXPECT_NE(l.j.value("level", ""), "error") << l.j.dump();
    }
};

TEST_F(CombatRunTest, TheSwordKillsTheGuardInThreeStrikesAndItDropsItsCap) {
    auto lines = Run(0);
    NoErrors(lines);
    auto sounds = Sounds(lines);
    // Within a strike the damage comes first (the cap drops at once on the killing one), then the
    // weapon's sound; the guard's states play their sounds when its animator steps.
    EXPECT_EQ(Clips(sounds), "knife hit knife hit drop knife fall hit");
    ASSERT_FALSE(sounds.empty());
    EXPECT_GT(sounds[0].second, 30); // the guard stands beyond the sword's reach at the start
    // One second between strikes; the death and the drop come with the last.
    EXPECT_NEAR(sounds[2].second - sounds[0].second, 60, 2);
    for (int i = 5; i < 8; ++i)
        EXPECT_EQ(sounds[i].second, sounds[4].second) << sounds[i].first;
    EXPECT_EQ(Count(lines, "Attack"), 3);
}

TEST_F(CombatRunTest, TheGunKillsTheGuardInTwoShotsAndItDropsItsCap) {
    auto lines = Run(1);
    NoErrors(lines);
    auto sounds = Sounds(lines);
    EXPECT_EQ(Clips(sounds), "gun hit gun drop fall hit");
    ASSERT_FALSE(sounds.empty());
    EXPECT_GT(sounds[0].second, 30);
    // The bullet takes a few frames to reach the guard; the killing one brings the fall and the drop.
    EXPECT_GT(sounds[1].second, sounds[0].second);
    EXPECT_NEAR(sounds[2].second - sounds[0].second, 60, 2);
    for (int i = 4; i < 6; ++i)
        EXPECT_EQ(sounds[i].second, sounds[3].second) << sounds[i].first;
    EXPECT_EQ(Count(lines, "Attack"), 2);
}

} // namespace
