// Presses at screen positions on the shipped scenes, headless: the recorded solutions' own
// presses reach the props they aim at (drawn over the joystick's area, in zones, beside walls),
// and a drag there steers. What each press did comes from inspect lines a few frames later.
#include "app/runner/Runner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

const std::string kSolutions = DECOY_SOURCE_DIR "/tests/solutions/";

json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return json::parse(in);
}

// Runs `entries` on a scene from a fresh data directory and returns the inspect lines.
std::vector<json> Inspections(int scene, int frames, const json& entries) {
    char tmpl[] = "/tmp/decoy-press-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    std::ofstream(dir + "/input.json") << entries.dump();
    app::RunOptions o;
    o.headless = true;
    o.pauseUnderAds = true;
    o.dataDir = dir + "/data";
    o.buildList = DECOY_SOURCE_DIR "/assets/build.json";
    o.scene = scene;
    o.frames = frames;
    o.input = dir + "/input.json";
    o.trace = dir + "/run.trace";
    EXPECT_EQ(app::RunHeadless(o), 0);
    std::vector<json> out;
    std::ifstream in(o.trace);
    for (std::string line; std::getline(in, line);)
        if (auto j = json::parse(line); j.value("type", "") == "inspect") out.push_back(j);
    std::filesystem::remove_all(dir);
    return out;
}

const json* State(const json& inspect, const char* type) {
    for (const json& c : inspect.at("components"))
        if (c.at("type") == type) return &c.at("state");
    return nullptr;
}

TEST(PointerPressRunTest, TheSolutionsPressesReachTheirPropsWhereverTheyAreDrawn) {
    struct Case {
        const char* what;
        const char* file;
        int scene;
        int press; // which press of the file, counted from the last (1: the last)
        const char* inspect;
        bool disguised; // else: the prop is carried
    } cases[] = {
        {"the lit barrel in the lesson's zone", "tutorial2-complete.json", 0, 1, "Player", true},
        {"the carriable crate in front of the player", "tutorial4-complete.json", 0, 2, "Crate", false},
        {"level 5's barrel between the zone and the wall", "level5-complete.json", 1, 1, "Player", true},
        {"level 6's crate by the south wall", "level6-complete.json", 1, 2, "Crate", false},
        {"level 8's turret", "level8-complete.json", 1, 1, "Player", true},
    };
    const json index = ReadJson(kSolutions + "index.json");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json entries = ReadJson(kSolutions + c.file);
        // The press of the case: its release is where the tap takes effect.
        std::vector<std::size_t> releases;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].contains("pointer") && !entries[i].value("pressed", true)) releases.push_back(i);
        ASSERT_GE(releases.size(), static_cast<std::size_t>(c.press));
        const json& release = entries[releases[releases.size() - static_cast<std::size_t>(c.press)]];
        const int at = release.at("frame").get<int>();
        // Drawn over the joystick's area, the lower 55 % of the screen.
        EXPECT_LT(release.at("pointer")[1].get<double>(), 1920 * 0.55);
        json upTo = json::array();
        for (const json& e : entries)
            if (e.at("frame").get<int>() <= at && !e.contains("inspect")) upTo.push_back(e);
        upTo.push_back({{"frame", at - 1}, {"inspect", c.inspect}});
        upTo.push_back({{"frame", at + 3}, {"inspect", c.inspect}});
        const auto lines = Inspections(c.scene, at + 4, upTo);
        ASSERT_EQ(lines.size(), 2u);
        if (c.disguised) {
            EXPECT_FALSE(State(lines[0], "ShapeShifter")->at("isShapeShifted").get<bool>());
            EXPECT_TRUE(State(lines[1], "ShapeShifter")->at("isShapeShifted").get<bool>());
        } else {
            EXPECT_EQ(lines[0].at("path").get<std::string>().find("Object Carry Position"),
                      std::string::npos);
            EXPECT_NE(lines[1].at("path").get<std::string>().find("Object Carry Position"), std::string::npos)
                << lines[1].at("path");
        }
    }
}

// A finger that lands in the lower screen and moves steers the player that way; one lifted where
// it landed moves nothing.
TEST(PointerPressRunTest, ADragOverTheJoysticksAreaSteersAndATapThereDoesNot) {
    for (bool drag : {true, false}) {
        SCOPED_TRACE(drag ? "drag" : "tap");
        json entries = json::array({{{"frame", 20}, {"pointer", {540, 400}}, {"pressed", true}},
                                    {{"frame", 21}, {"inspect", "Player"}}});
        if (drag)
            for (int f = 22; f < 80; ++f)
                entries.push_back({{"frame", f}, {"pointer", {540, 400 + std::min(f - 21, 10) * 13}}});
        entries.push_back({{"frame", 80}, {"pointer", {540, drag ? 530 : 400}}, {"pressed", false}});
        entries.push_back({{"frame", 81}, {"inspect", "Player"}});
        const auto lines = Inspections(0, 82, entries);
        ASSERT_EQ(lines.size(), 2u);
        const double moved =
            lines[1].at("position")[2].get<double>() - lines[0].at("position")[2].get<double>();
        if (drag)
            EXPECT_GT(moved, 1.5);
        else
            EXPECT_NEAR(moved, 0, 1e-4);
    }
}

} // namespace
