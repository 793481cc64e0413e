// The player walks into a transformation zone, taps a prop, stays disguised for the configured
// duration while walking on: the fixture scene under tests/scenes/player, run headless.
#include "engine/core/Engine.h"
#include "game/player/ShapeShifter.h"
#include "support/FixtureRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

// Writes the moments of the disguise to the log, with where the player stands.
class DisguiseWatcher : public Behaviour {
public:
    void Entered() {
        if (!inZone_) Note("in zone");
        inZone_ = true;
    }
    void Shifted() { Note("disguised"); }
    void Ended() { Note("disguise over"); }

protected:
    void OnActivate() override {
        ShapeShifter::OnEnteredTransformationZone.Subscribe(this, &DisguiseWatcher::Entered);
        ShapeShifter::OnShapeShifted.Subscribe(this, &DisguiseWatcher::Shifted);
        ShapeShifter::OnShapeShiftEnd.Subscribe(this, &DisguiseWatcher::Ended);
    }
    void OnDeactivate() override {
        ShapeShifter::OnEnteredTransformationZone.Unsubscribe(this, &DisguiseWatcher::Entered);
        ShapeShifter::OnShapeShifted.Unsubscribe(this, &DisguiseWatcher::Shifted);
        ShapeShifter::OnShapeShiftEnd.Unsubscribe(this, &DisguiseWatcher::Ended);
    }

private:
    void Note(const std::string& what) {
        Log::Info(what + " at z " + text::FromFloat(transform().position().z));
    }
    bool inZone_ = false;
};

struct Line {
    int frame;
    double time;
    nlohmann::json j;
};

class PlayerDisguiseRunTest : public ::testing::Test {
protected:
    void SetUp() override { TypeRegistry::instance().Add<DisguiseWatcher>("DisguiseWatcher"); }

    std::vector<Line> Run() {
        support::FixtureRun run = support::RunFixture("player", 0, 260, "input.json", 3);
        EXPECT_EQ(run.exitCode, 0);
        std::vector<Line> lines;
        for (auto& j : run.lines)
            lines.push_back({j["frame"].get<int>(), j["time"].get<double>(), j});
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
