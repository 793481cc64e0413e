#include "support/FixtureRun.h"

#include <sstream>

#include <gtest/gtest.h>

namespace {

// What the player would see, from the inspect lines the fixture's input asks for: each text as
// "probe Parent/Name 'text'", then "probe shown" and the names of the inspected objects that are
// shown, as lines of the trace's own form.
std::string WithProbeLines(const support::FixtureRun& run) {
    std::string out, shown;
    int shownFrame = -1;
    std::istringstream text(run.text);
    for (auto& l : run.lines) {
        std::string raw;
        std::getline(text, raw);
        if (l["type"] != "inspect") {
            out += raw + "\n";
            continue;
        }
        const std::string path = l["path"].get<std::string>();
        auto info = [&](const std::string& text) {
            nlohmann::ordered_json j;
            j["frame"] = l["frame"];
            j["time"] = l["time"];
            j["type"] = "log";
            j["level"] = "info";
            j["text"] = text;
            return j.dump() + "\n";
        };
        bool isText = false;
        for (auto& c : l["components"]) {
            if (c["type"] != "Text") continue;
            isText = true;
            const auto parts = path.rfind('/', path.rfind('/') - 1);
            out += info("probe " + path.substr(parts + 1) + " '" + c["text"].get<std::string>() + "'");
        }
        if (isText) continue;
        if (shownFrame != l["frame"].get<int>()) shown = "probe shown";
        shownFrame = l["frame"].get<int>();
        if (l["activeInScene"].get<bool>()) shown += " " + l["object"].get<std::string>();
        if (l["object"] == "knife") out += info(shown); // the last object the input inspects
    }
    return out;
}

// The upgrade panel of a fresh installation with a seed: two of three entries show, a scripted
// purchase spends coins, the stored keys and the coin counter follow, the level start closes it.
TEST(UpgradePanelRunTest, ScriptedPurchaseSpendsCoinsAndStoresTheUpgrade) {
    support::FixtureRun run = support::RunFixture("economy", 0, 60, "input.json", 7);
    ASSERT_EQ(run.exitCode, 0);
    const std::string trace = WithProbeLines(run);

    auto info = [](int frame, const char* time, const std::string& text) {
        return std::string(R"({"frame":)") + std::to_string(frame) + R"(,"time":)" + time +
               R"(,"type":"log","level":"info","text":")" + text + "\"}";
    };
    const char* t5 = "0.083333336";
    const std::vector<std::string> expected = {
        // Seed 7 draws the move-speed and weapon-power entries; weapon power shows its first weapon.
        info(3, "0.050000004", "probe CoinPanel/Coins '0'"),
        info(3, "0.050000004", "probe Move Speed/CostText '10'"),
        info(3, "0.050000004", "probe shown Upgrade Panel Move Speed Weapon Power knife"),
        // The click on the first shown buy button pays 10 of the 100 coins and stores the upgrade.
        std::string(R"({"frame":5,"time":)") + t5 + R"(,"type":"pref_set","key":"TotalCoins","int":90})",
        std::string(R"({"frame":5,"time":)") + t5 +
            R"(,"type":"pref_set","key":"upgrd_MoveSpeed_Cost","int":15})",
        std::string(R"({"frame":5,"time":)") + t5 + R"(,"type":"pref_flush","reason":"call","ok":true})",
        std::string(R"({"frame":5,"time":)") + t5 + R"(,"type":"pref_set","key":"upgrd_MoveSpeed","int":1})",
        std::string(R"({"frame":5,"time":)") + t5 +
            R"(,"type":"pref_set","key":"MoveSpeed_value","float":3.6})",
        info(5, t5, "skill level : 1/5 value : 3.6"),
        info(5, t5, "upgrd_MoveSpeed purchased!"),
        // After the fill: the counter and the entry show the new state.
        info(40, "0.6666667", "probe CoinPanel/Coins '90'"),
        info(40, "0.6666667", "probe Move Speed/CostText '15'"),
        info(40, "0.6666667", "probe Move Speed/CurrentSkillLevelText 'Level 1'"),
        info(40, "0.6666667", "probe Weapon Power/CostText '10'"),
        info(40, "0.6666667", "probe shown Upgrade Panel Move Speed Weapon Power knife"),
        // Starting the level closes the panel.
        info(46, "0.7666667", "probe shown"),
        R"("type":"prefs","ints":{"TotalCoins":90,"upgrd_MoveSpeed":1,"upgrd_MoveSpeed_Cost":15},)",
    };
    std::size_t at = 0;
    for (auto& line : expected) {
        auto found = trace.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << trace;
        at = found;
    }
    // The second click came while the fill ran and the button was off: one purchase only.
    EXPECT_EQ(trace.find("purchased!", trace.find("purchased!") + 1), std::string::npos);
}

} // namespace
