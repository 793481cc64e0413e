// The level fixture under tests/scenes/level run headless: two guards on waypoints, a camera, a
// laser, an alarm bound to a pressure plate, a coin, a key and a door, two hacking points and an
// exit zone. One run wins the level, the other is caught by a guard.
#include "engine/core/Engine.h"
#include "game/level/Alarm.h"
#include "game/level/Door.h"
#include "game/level/Enemy.h"
#include "game/level/HackingPoint.h"
#include "game/level/LevelCompleteZone.h"
#include "game/level/PresureTrigger.h"
#include "game/player/ShapeShifter.h"
#include "support/FixtureRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

using namespace engine;

namespace {

// Writes every change of the level's state to the log, so the trace shows each step.
class LevelWatcher : public Behaviour {
protected:
    void OnLateStep() override {
        if (auto* alarm = FindFirst<Alarm>()) {
            Note("alarm", alarm->isAlarmOn ? "alarm on" : "alarm off");
            Note("alarm lock", alarm->isAlarmTriggerable ? "alarm triggerable" : "alarm locked");
        }
        for (auto* p : FindAll<HackingPoint>())
            Note(p->sceneObject().name(), p->sceneObject().name() + (p->allPointsHacked ? " finished"
                                                                     : p->isHacked      ? " hacked"
                                                                                        : " locked"));
        if (auto* exit = FindFirst<LevelCompleteZone>())
            Note("exit", exit->isDoorOpen ? "exit door open" : "exit door shut");
        if (auto* door = FindFirst<Door>()) Note("door", door->isOpen ? "door open" : "door shut");
        if (auto* plate = FindFirst<PresureTrigger>())
            Note("plate", plate->isPressed ? "plate down" : "plate up");
        if (auto* player = FindFirst<ShapeShifter>()) {
            Note("keys", "player holds " + std::to_string(player->Collectables().size()) + " key(s)");
            Note("captured", player->IsCaptured ? "player captured" : "player free");
        }
        for (auto* guard : FindAll<Enemy>())
            Note(guard->sceneObject().name(),
                 guard->sceneObject().name() + (guard->PlayerTarget ? " chasing" : " patrolling"));
    }

private:
    void Note(const std::string& what, const std::string& state) {
        auto [it, fresh] = seen_.try_emplace(what, state);
        if (!fresh && it->second == state) return;
        it->second = state;
        Log::Info(state);
    }
    std::map<std::string, std::string> seen_;
};

struct Line {
    int frame;
    nlohmann::json j;
};

class LevelRunTest : public ::testing::Test {
protected:
    void SetUp() override { TypeRegistry::instance().Add<LevelWatcher>("LevelWatcher"); }

    void Run(const std::string& input, int frames) {
        support::FixtureRun run = support::RunFixture("level", 0, frames, input, 5);
        ASSERT_EQ(run.exitCode, 0);
        for (auto& j : run.lines)
            lines.push_back({j["frame"].get<int>(), j});
    }
    // The frame of the first line after `after` that matches, or -1.
    int Find(const std::string& type, const std::string& key, const std::string& value, int after = 0) const {
        for (auto& l : lines)
            if (l.frame >= after && l.j["type"] == type && l.j.value(key, "") == value) return l.frame;
        return -1;
    }
    int Logged(const std::string& text, int after = 0) const { return Find("log", "text", text, after); }
    int Sound(const std::string& clip, int after = 0) const { return Find("sound", "clip", clip, after); }
    int Analytics(const std::string& name) const { return Find("analytics", "name", name); }
    std::string Dump() const {
        std::string out;
        for (auto& l : lines)
            out += l.j.dump() + "\n";
        return out;
    }

    std::vector<Line> lines;
};

// A move lands in a frame's input step; the triggers see it at the next fixed step.
void ExpectSoonAfter(int frame, int move, const std::string& trace) {
    EXPECT_GE(frame, move) << trace;
    EXPECT_LE(frame, move + 3) << trace;
}

TEST_F(LevelRunTest, HackBothPointsSwitchTheAlarmOffOpenTheDoorAndLeave) {
    Run("win.json", 300);
    const std::string trace = Dump();
    for (auto& l : lines)
        EXPECT_NE(l.j.value("level", ""), "error") << l.j.dump();

    EXPECT_EQ(Analytics("Level_Start"), 5) << trace;
    ExpectSoonAfter(Sound("cash"), 10, trace);
    EXPECT_EQ(Find("pref_set", "key", "TotalCoins"), Sound("cash")) << trace;
    ExpectSoonAfter(Logged("player holds 1 key(s)"), 20, trace);
    ExpectSoonAfter(Logged("HackA hacked"), 30, trace);
    EXPECT_EQ(Sound("panel"), Logged("HackA hacked")) << trace;
    // The second point within the first one's countdown finishes both; the alarm is quiet, so
    // the exit opens at once.
    int finished = Logged("HackB finished");
    ExpectSoonAfter(finished, 45, trace);
    EXPECT_EQ(Logged("HackA finished"), finished) << trace;
    EXPECT_EQ(Logged("exit door open"), finished) << trace;

    // Tripped by the camera: every guard goes after the player, the exit shuts within a second.
    int on = Logged("alarm on");
    ExpectSoonAfter(on, 60, trace);
    EXPECT_EQ(Sound("siren"), on) << trace;
    EXPECT_EQ(Logged("GuardA chasing"), on) << trace;
    EXPECT_EQ(Logged("GuardB chasing"), on) << trace;
    int shut = Logged("exit door shut", on);
    EXPECT_GT(shut, on) << trace;
    EXPECT_LE(shut, finished + 61) << trace;

    // Held on the plate for the disable time: the siren stops at once, the alarm goes off a
    // second later and stays locked; the exit reopens at its next check; the guards, far away,
    // give up.
    int down = Logged("plate down");
    ExpectSoonAfter(down, 120, trace);
    EXPECT_EQ(Sound("switch"), down) << trace;
    EXPECT_EQ(Find("sound_stop", "clip", "siren"), down) << trace;
    EXPECT_EQ(Logged("alarm locked"), down) << trace;
    int off = Logged("alarm off", on);
    EXPECT_GE(off, down + 60) << trace;
    EXPECT_LE(off, down + 62) << trace;
    EXPECT_GT(Logged("GuardA patrolling", off), 0) << trace;
    int reopened = Logged("exit door open", off);
    EXPECT_GT(reopened, off) << trace;
    EXPECT_LE(reopened, off + 61) << trace;

    // The key opens the door; leaving the plate makes the alarm triggerable again; the exit
    // completes the level.
    int door = Logged("door open");
    ExpectSoonAfter(door, 240, trace);
    EXPECT_EQ(Sound("unlock"), door) << trace;
    EXPECT_EQ(Logged("player holds 0 key(s)", door), door) << trace;
    EXPECT_EQ(Logged("alarm triggerable", down), door) << trace;
    ExpectSoonAfter(Analytics("Level_Complete"), 250, trace);
    EXPECT_EQ(Analytics("Level_Failed"), -1) << trace;
    EXPECT_EQ(Logged("player captured"), -1) << trace;
}

TEST_F(LevelRunTest, AGuardCatchesThePlayerAndTheLevelFails) {
    Run("capture.json", 300);
    const std::string trace = Dump();
    int chase = Logged("GuardA chasing");
    ASSERT_GE(chase, 10) << trace;
    int caught = Logged("player captured");
    // Two seconds within reach without a break, the capture one frame after.
    EXPECT_GE(caught, chase + 120) << trace;
    EXPECT_EQ(Sound("caught"), caught) << trace;
    EXPECT_EQ(Analytics("Level_Failed"), caught) << trace;
    EXPECT_EQ(Analytics("Level_Complete"), -1) << trace;
    EXPECT_EQ(Logged("GuardB chasing"), -1) << trace;
    EXPECT_EQ(Logged("GuardA patrolling", caught), -1) << trace; // the capturer keeps its target
}

} // namespace
