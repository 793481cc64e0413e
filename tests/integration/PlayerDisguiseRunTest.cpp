// The player walks into a transformation zone, taps a prop, stays disguised for the configured
// duration while walking on: the fixture scene under tests/scenes/player, run headless as the
// shipped executable runs it; the player's state comes from inspect lines.
#include "support/FixtureRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

struct Line {
    int frame;
    double time;
    nlohmann::json j;
};

class PlayerDisguiseRunTest : public ::testing::Test {
protected:
    // The fixture's run, with the player inspected at the end of every frame; the changes of its
    // disguise state become lines "in zone", "disguised" and "disguise over", each with its z.
    std::vector<Line> Run() {
        constexpr int kFrames = 260;
        std::ifstream in(DECOY_SOURCE_DIR "/tests/scenes/player/input.json");
        nlohmann::json entries = nlohmann::json::parse(in);
        for (int f = 1; f <= kFrames; ++f)
            entries.push_back({{"frame", f}, {"inspect", "Player"}});
        char tmpl[] = "/tmp/decoy-disguise-XXXXXX";
        const std::string dir = mkdtemp(tmpl);
        std::ofstream(dir + "/input.json") << entries.dump();
        support::FixtureRun run = support::RunFixture("player", 0, kFrames, dir + "/input.json", 3);
        std::filesystem::remove_all(dir);
        EXPECT_EQ(run.exitCode, 0);
        std::vector<Line> lines;
        bool inZone = false, shifted = false;
        for (auto& j : run.lines) {
            const int frame = j["frame"].get<int>();
            const double time = j["time"].get<double>();
            if (j["type"] != "inspect") {
                lines.push_back({frame, time, j});
                continue;
            }
            for (auto& c : j["components"]) {
                if (c["type"] != "ShapeShifter") continue;
                const std::string z = " at z " + std::to_string(j["position"][2].get<double>());
                auto note = [&](const std::string& what) {
                    lines.push_back({frame, time, {{"type", "log"}, {"text", what + z}}});
                };
                if (!inZone && c["state"]["isInTransformationZone"].get<bool>()) note("in zone");
                inZone = inZone || c["state"]["isInTransformationZone"].get<bool>();
                const bool now = c["state"]["isShapeShifted"].get<bool>();
                if (now != shifted) note(now ? "disguised" : "disguise over");
                shifted = now;
            }
        }
        return lines;
    }
    // The first log line starting with text.
    static const Line* Log(const std::vector<Line>& lines, const std::string& text) {
        for (auto& l : lines)
            if (l.j["type"] == "log" && l.j["text"].get<std::string>().rfind(text, 0) == 0) return &l;
        return nullptr;
    }
    static float Z(const Line& l) {
        std::string t = l.j["text"];
        return std::stof(t.substr(t.rfind(' ') + 1));
    }
};

TEST_F(PlayerDisguiseRunTest, WalkInTapAPropStayDisguisedForTheDurationAndWalkOn) {
    auto lines = Run();
    for (auto& l : lines)
        EXPECT_NE(l.j.value("level", ""), "error") << l.j.dump();

    const Line* zone = Log(lines, "in zone");
    const Line* start = Log(lines, "disguised");
    const Line* end = Log(lines, "disguise over");
    ASSERT_TRUE(zone && start && end);
    EXPECT_LT(zone->frame, 75);  // walked in before the stick was let go
    EXPECT_EQ(start->frame, 80); // the tap
    EXPECT_TRUE(Log(lines, "Object clicked"));

    // The shift sound plays with the tap.
    const Line* sound = nullptr;
    for (auto& l : lines)
        if (l.j["type"] == "sound" && l.j["clip"] == "shift") sound = sound ? sound : &l;
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->frame, 80);
    EXPECT_DOUBLE_EQ(sound->j["volume"].get<double>(), 1);

    // Two seconds of disguise (the configured minimum), ending on the frame after they are used up.
    const double dt = 1.0 / 60;
    EXPECT_GE(end->time - start->time, 2 - 1e-4);
    EXPECT_LE(end->time - start->time, 2 + dt + 1e-4);
    // Standing still until frame 100, then walking on at the configured speed, disguised.
    EXPECT_NEAR(Z(*end) - Z(*start), 3 * (end->frame - 99) * dt, 0.01);
}

} // namespace
