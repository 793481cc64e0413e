// The level fixture under tests/scenes/level run headless: two guards on waypoints, a camera, a
// laser, an alarm bound to a pressure plate, a coin, a key and a door, two hacking points and an
// exit zone. One run wins the level, the other is caught by a guard. The runs are what the shipped
// executable does with the fixture: the level's state is read from inspect lines, one per watched
// object and frame.
#include "support/FixtureRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

struct Line {
    int frame;
    nlohmann::json j;
};

class LevelRunTest : public ::testing::Test {
protected:
    void Run(const std::string& input, int frames) {
        // The fixture's input, and an inspect entry for every watched object in every frame.
        std::ifstream in(DECOY_SOURCE_DIR "/tests/scenes/level/" + input);
        nlohmann::json entries = nlohmann::json::parse(in);
        for (int f = 1; f <= frames; ++f)
            for (const char* name :
                 {"Alarm", "HackA", "HackB", "Exit", "Door", "Plate", "Player", "GuardA", "GuardB"})
                entries.push_back({{"frame", f}, {"inspect", name}});
        char tmpl[] = "/tmp/decoy-level-XXXXXX";
        const std::string dir = mkdtemp(tmpl);
        std::ofstream(dir + "/input.json") << entries.dump();
        support::FixtureRun run = support::RunFixture("level", 0, frames, dir + "/input.json", 5);
        std::filesystem::remove_all(dir);
        ASSERT_EQ(run.exitCode, 0);
        for (auto& j : run.lines) {
            if (j["type"] == "inspect")
                NoteStates(j);
            else
                lines.push_back({j["frame"].get<int>(), j});
        }
    }
    // Each change of an object's state, in words, at the frame it happened.
    void NoteStates(const nlohmann::json& line) {
        const int frame = line["frame"].get<int>();
        const std::string name = line["object"].get<std::string>();
        for (auto& c : line["components"]) {
            if (!c.contains("state")) continue;
            const nlohmann::json& s = c["state"];
            const std::string type = c["type"].get<std::string>();
            auto flag = [&](const char* key, const std::string& on, const std::string& off) {
                return s[key].get<bool>() ? on : off;
            };
            if (type == "Alarm") {
                Note(frame, "alarm", flag("isAlarmOn", "alarm on", "alarm off"));
                Note(frame, "alarm lock", flag("isAlarmTriggerable", "alarm triggerable", "alarm locked"));
            } else if (type == "HackingPoint") {
                Note(frame, name,
                     name + (s["allPointsHacked"].get<bool>() ? " finished"
                             : s["isHacked"].get<bool>()      ? " hacked"
                                                              : " locked"));
            } else if (type == "LevelCompleteZone") {
                Note(frame, "exit", flag("isDoorOpen", "exit door open", "exit door shut"));
            } else if (type == "Door") {
                Note(frame, "door", flag("isOpen", "door open", "door shut"));
            } else if (type == "PresureTrigger") {
                Note(frame, "plate", flag("isPressed", "plate down", "plate up"));
            } else if (type == "ShapeShifter") {
                Note(frame, "keys",
                     "player holds " + std::to_string(s["collectablesHeld"].get<int>()) + " key(s)");
                Note(frame, "captured", flag("IsCaptured", "player captured", "player free"));
            } else if (type == "Enemy") {
                Note(frame, name, name + (s["PlayerTarget"].is_null() ? " patrolling" : " chasing"));
            }
        }
    }
    void Note(int frame, const std::string& what, const std::string& state) {
        auto [it, fresh] = seen.try_emplace(what, state);
        if (!fresh && it->second == state) return;
        it->second = state;
        notes.push_back({frame, {{"type", "note"}, {"text", state}}});
    }
    // The frame of the first line after `after` that matches, or -1.
    int Find(const std::string& type, const std::string& key, const std::string& value, int after = 0) const {
        for (auto& l : lines)
            if (l.frame >= after && l.j["type"] == type && l.j.value(key, "") == value) return l.frame;
        return -1;
    }
    // The frame a state was first noted at, from `after` on, or -1.
    int Logged(const std::string& text, int after = 0) const {
        for (auto& n : notes)
            if (n.frame >= after && n.j["text"] == text) return n.frame;
        return -1;
    }
    int Sound(const std::string& clip, int after = 0) const { return Find("sound", "clip", clip, after); }
    int Analytics(const std::string& name) const { return Find("analytics", "name", name); }
    std::string Dump() const {
        std::string out;
        for (auto& l : lines)
            out += l.j.dump() + "\n";
        for (auto& n : notes)
            out += std::to_string(n.frame) + ": " + n.j["text"].get<std::string>() + "\n";
        return out;
    }

    std::vector<Line> lines;
    std::vector<Line> notes;
    std::map<std::string, std::string> seen;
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
