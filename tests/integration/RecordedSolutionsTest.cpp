/*
 * Replays recorded input files through the headless runner and judges each run by the JSON lines
 * of its trace. Play turns a file and its index entry into an exit code and parsed lines;
 * CheckLevel or CheckTutorial then reads those lines, chosen by whether the entry has a "level"
 * key. The play-through has its own test, because it spans several levels and balances the coins
 * over the whole run. Another test plays nothing and only counts the index entries.
 */
#include "app/runner/Runner.h"
#include "support/SolutionRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The recorded solutions under tests/solutions play the shipped scenes from a fresh data
// directory. tests/solutions/index.json (written by tools/levelgen) says what each one must show.
namespace {

using nlohmann::json;

using support::kSolutions;

// The outcome of a finished run, as opposed to support::SolutionRun, which supplies the options
// for one. Only kSolutions is imported by name from support, so the two types don't clash.
struct SolutionRun {
    int exitCode = -1;
    std::vector<json> lines;
};

SolutionRun Play(const std::string& file, const json& entry) {
    support::SolutionRun setup(file, entry.at("scene").get<int>(), entry.at("frames").get<int>());
    SolutionRun run;
    run.exitCode = app::RunHeadless(setup.options);
    std::ifstream in(setup.options.trace);
    // One JSON document per line: a malformed line throws and fails the test instead of being
    // skipped. A trace that can't be opened leaves the lines empty.
    for (std::string line; std::getline(in, line);)
        run.lines.push_back(json::parse(line));
    return run;
}

json Index() {
    std::ifstream in(kSolutions + "index.json");
    return json::parse(in);
}

// Trace lines differ in their keys, so value() with a default is used; at() would throw on a line
// without a name.
bool IsLevelEvent(const json& l, const char* name) {
    return l.value("type", "") == "analytics" && l.value("name", "") == name;
}

bool IsError(const json& l) {
    return l.value("type", "") == "log" && l.value("level", "") == "error";
}

// The coin total as stored at each write, in order; starts from 0 on a fresh directory.
std::vector<int> CoinWrites(const std::vector<json>& lines, std::size_t from = 0) {
    std::vector<int> totals;
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].value("type", "") == "pref_set" && lines[i].value("key", "") == "TotalCoins")
            totals.push_back(lines[i].at("int").get<int>());
    return totals;
}

// The last total written before index `at`, which is itself excluded, or 0 if nothing was written
// by then.
int CoinsBefore(const std::vector<json>& lines, std::size_t at) {
    int total = 0;
    for (std::size_t i = 0; i < at; ++i)
        if (lines[i].value("type", "") == "pref_set" && lines[i].value("key", "") == "TotalCoins")
            total = lines[i].at("int").get<int>();
    return total;
}

void CheckLevel(const std::string& file, const json& entry, const SolutionRun& run) {
    const int level = entry.at("level").get<int>();
    // Earlier levels are ended through the level flow; the last start is the level played.
    std::size_t start = run.lines.size();
    for (std::size_t i = 0; i < run.lines.size(); ++i)
        if (IsLevelEvent(run.lines[i], "Level_Start")) start = i;
    ASSERT_LT(start, run.lines.size()) << file << ": no Level_Start";
    EXPECT_EQ(run.lines[start].value("value", -1), level) << file;
    // Counting goes on to the end of the trace, not just to the first result, so a level that
    // completes twice or fails after completing is noticed.
    int completes = 0, fails = 0;
    std::size_t end = run.lines.size();
    for (std::size_t i = start; i < run.lines.size(); ++i) {
        const json& l = run.lines[i];
        if (IsLevelEvent(l, "Level_Complete") || IsLevelEvent(l, "Level_Failed")) {
            EXPECT_EQ(l.value("value", -1), level) << file << ": " << l.dump();
            (IsLevelEvent(l, "Level_Complete") ? completes : fails)++;
            // Only the first result sets the end, so coin writes after it don't count towards the
            // level.
            if (end == run.lines.size()) end = i;
        }
    }
    // Totals carry over from earlier levels, hence the difference: 30 before the start and 45
    // before the end means 15 coins picked up.
    if (entry.at("expect") == "complete") {
        EXPECT_EQ(completes, 1) << file;
        EXPECT_EQ(fails, 0) << file;
        // Every coin of the level was picked up on the way.
        EXPECT_EQ(CoinsBefore(run.lines, end) - CoinsBefore(run.lines, start), entry.at("coins").get<int>())
            << file;
    } else {
        EXPECT_EQ(fails, 1) << file << ": expected a capture";
        EXPECT_EQ(completes, 0) << file;
    }
}

void CheckTutorial(const std::string& file, const json& entry, const SolutionRun& run) {
    const std::string key = entry.at("tutorial").get<std::string>() + "_isComplete";
    // Stays -1 if the key is never written; a run meant to fail passes with that as well as with a
    // stored 0.
    int last = -1;
    for (const json& l : run.lines)
        if (l.value("type", "") == "pref_set" && l.value("key", "") == key) last = l.at("int").get<int>();
    if (entry.at("expect") == "complete")
        EXPECT_EQ(last, 1) << file << ": " << key;
    else
        EXPECT_NE(last, 1) << file << ": " << key;
    if (!entry.value("capture", false)) return;
    // Caught in the tutorial: the failed screen's retry loads the tutorial again.
    bool failed = false, reloaded = false;
    // Order matters: a load of scene 0 counts only once the failure has been seen, so the load
    // that opened the run can't pass for the retry.
    for (const json& l : run.lines) {
        if (IsLevelEvent(l, "Level_Failed")) failed = true;
        if (failed && l.value("type", "") == "scene_loaded" && l.value("index", -1) == 0) reloaded = true;
    }
    EXPECT_TRUE(failed) << file << ": expected a capture";
    EXPECT_TRUE(reloaded) << file << ": expected the retry to reload the tutorial";
}

// Every solution file but the play-through, by name.
std::vector<std::string> SolutionFiles() {
    // Called while the parameterized tests are being registered, so an unreadable index throws
    // before the first of them runs.
    std::vector<std::string> files;
    const json index = Index();
    for (const auto& [file, entry] : index.items())
        if (entry.at("expect") != "playthrough") files.push_back(file);
    return files;
}

class RecordedSolutionsTest : public testing::TestWithParam<std::string> {};

TEST_P(RecordedSolutionsTest, CompletesOrFailsItsLevelAsRecorded) {
    const std::string& file = GetParam();
    // Copied, not bound by reference: the json returned by Index() is gone at the end of this
    // statement.
    const json entry = Index().at(file);
    const SolutionRun run = Play(file, entry);
    EXPECT_EQ(run.exitCode, 0);
    for (const json& l : run.lines)
        EXPECT_FALSE(IsError(l)) << l.dump();
    if (entry.contains("level"))
        CheckLevel(file, entry, run);
    else
        CheckTutorial(file, entry, run);
}

// GoogleTest accepts only letters, digits and underscores here, so "level5-complete.json" becomes
// "level5_complete". Names must stay unique: two files differing only in punctuation would
// collide.
INSTANTIATE_TEST_SUITE_P(Shipped, RecordedSolutionsTest, testing::ValuesIn(SolutionFiles()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(0, info.param.find('.'));
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(RecordedSolutionsTest, EveryLevelAndTutorialLevelHasASolutionAndAFailingRun) {
    // A new level with its two runs raises the first expected count from 16 to 18.
    int levels = 0, tutorials = 0;
    const json index = Index();
    for (const auto& [file, entry] : index.items()) {
        if (entry.at("expect") == "playthrough") continue;
        (entry.contains("level") ? levels : tutorials)++;
    }
    // Eight levels and six tutorial levels, each completed once and failed once.
    EXPECT_EQ(levels, 16);
    EXPECT_EQ(tutorials, 12);
}

TEST(RecordedSolutionsTest, PlayThroughFromTutorialToTheLastLevelBuysUpgradesAndClaimsTheWheel) {
    const json index = Index();
    const json& entry = index.at("playthrough.json");
    const SolutionRun run = Play("playthrough.json", entry);
    EXPECT_EQ(run.exitCode, 0);

    std::vector<int> started, completed;
    int wheel = -1, adRewards = 0, purchases = 0;
    for (const json& l : run.lines) {
        EXPECT_FALSE(IsError(l)) << l.dump();
        EXPECT_FALSE(IsLevelEvent(l, "Level_Failed")) << l.dump();
        // Nobody is caught, not even after a level's end (the capture sound is the guards' countdown).
        EXPECT_FALSE(l.value("type", "") == "sound" && l.value("clip", "") == "caught") << l.dump();
        if (IsLevelEvent(l, "Level_Start")) started.push_back(l.at("value").get<int>());
        if (IsLevelEvent(l, "Level_Complete")) completed.push_back(l.at("value").get<int>());
        if (l.value("type", "") != "log") continue;
        const std::string text = l.value("text", "");
        // The prefix "Reward: " is 8 characters long, so "Reward: 50" gives 50. A later such line
        // replaces an earlier one.
        if (text.rfind("Reward: ", 0) == 0) wheel = std::stoi(text.substr(8));
        if (text == "Give reward to player !!") ++adRewards;
        if (text.find(" purchased!") != std::string::npos) ++purchases;
    }
    const int levels = entry.at("levels").get<int>();
    std::vector<int> expected;
    // With 3 levels this is 0, 1, 2; comparing whole vectors rules out skipped, repeated or
    // reordered levels.
    for (int i = 0; i < levels; ++i)
        expected.push_back(i);
    EXPECT_EQ(started, expected);
    EXPECT_EQ(completed, expected);

    // Coins: every level's money, the wheel's segment and one rewarded ad came in; purchases went out.
    int earned = 0, spent = 0, previous = 0, decreases = 0;
    // Splits the writes into gains and losses: 50, 30, 130 gives earned 150, spent 20 and one
    // decrease. A write that leaves the total unchanged counts as neither.
    for (int total : CoinWrites(run.lines)) {
        if (total > previous) earned += total - previous;
        if (total < previous) {
            spent += previous - total;
            ++decreases;
        }
        previous = total;
    }
    EXPECT_GT(wheel, 0);
    EXPECT_EQ(adRewards, 1);
    EXPECT_EQ(earned, entry.at("levelCoins").get<int>() + wheel + 100 * adRewards);
    EXPECT_GE(purchases, 2);
    // Holds only while each purchase lowers the total in a write of its own.
    EXPECT_EQ(decreases, purchases);
    EXPECT_GT(spent, 0);

    const json& prefs = run.lines.back();
    ASSERT_EQ(prefs.value("type", ""), "prefs");
    // Levels count from 0, so finishing the last of 8, number 7, must leave 8 stored.
    EXPECT_EQ(prefs["ints"].value("CurrentLevel", -1), levels);
    // The gains less the losses add up to the last total written, 130 in the example above, so
    // this ties the final prefs to the last write.
    EXPECT_EQ(prefs["ints"].value("TotalCoins", -1), earned - spent);
    for (const auto& name : entry.at("tutorials"))
        EXPECT_EQ(prefs["ints"].value(name.get<std::string>() + "_isComplete", 0), 1) << name;
}

} // namespace
