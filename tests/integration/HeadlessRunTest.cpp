/*
 * Plays small scripted scenes through app::RunHeadless without a window and judges each run by
 * what it leaves behind: the exit code, the trace file, the saved preferences and the captured
 * log. Recorder is the behaviour placed in the test scene; it turns input and calls into log lines
 * and stored values, which then appear in the trace. The fixture registers it and gives each test
 * its own temporary directory, and Options builds a run inside that directory. The last test runs
 * no game and checks how command-line words become run options or an error text.
 */
#include "app/runner/InputScript.h"
#include "app/runner/Runner.h"
#include "engine/core/Engine.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/Preferences.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// DECOY_SOURCE_DIR has to expand to a quoted string, since it is joined to the next literal at
// compile time.
const std::string kScenes = DECOY_SOURCE_DIR "/tests/support/scenes";

// Reports what reaches it: joystick, pointer, taps, moves; stores coins and taps.
class Recorder : public Behaviour {
public:
    // Off by default, so a Recorder in a scene stays silent about input unless its field is set.
    bool watchInput = false;

    // Adds to the stored total rather than replacing it, so a second run on the same data
    // directory goes from 5 to 10. Luck takes a random value, which makes the saved preferences
    // depend on the seed as well. The Save call is what puts the "call" flush into the trace at
    // frame 30.
    void Award(int n) {
        Preferences::SetInt("TotalCoins", Preferences::GetInt("TotalCoins") + n);
        Preferences::SetFloat("Luck", Random::value());
        Preferences::Save();
    }
    // Loads the active scene again. The trace shows a "scene_load" flush just before the new
    // scene_loaded line, and the persistence test relies on that flush.
    void Reload() { Scenes::Load(Scenes::ActiveBuildIndex()); }
    // Stores the count without calling Save, on purpose for the tests: Taps reaches the disk
    // through the flushes at the scene load and at exit. The preference is set before the sound is
    // emitted, and the expected trace lists the two lines in that order.
    void OnTapped() override {
        Preferences::SetInt("Taps", Preferences::GetInt("Taps") + 1);
        Trace::Emit("sound", {{"clip", std::string("pickup")}, {"object", sceneObject().name()}});
    }
    // The class itself never turns watchInput on; a visitor that knows the field by this name
    // does.
    void VisitFields(FieldVisitor& v) override { v.Field("watchInput", watchInput); }

protected:
    // Uses one random value as the object starts, so the seed is visible from frame 1 of the
    // trace: with seed 7, Hero rolls 0.07630829.
    void OnStart() override {
        Log::Info(sceneObject().name() + " rolls " + text::FromFloat(Random::value()));
    }
    // Logs changes rather than states: the joystick and the position are compared with what the
    // previous step saw, so a joystick held from frame 2 to frame 50 gives one line at each end.
    void OnFrameStep() override {
        if (!watchInput) return;
        auto& in = world().input();
        // Both sides are optionals: two empty ones are equal, and an empty one differs from any
        // value, so letting go counts as a change even from 0 0.
        if (in.joystickOverride != joystick_) {
            joystick_ = in.joystickOverride;
            Log::Info(joystick_ ? "joystick " + Text(*joystick_) : std::string("joystick released"));
        }
        if (in.primaryDown) Log::Info("pointer down at " + Text(in.pointerPosition));
        // The comparison covers the whole vector but the text gives x and z, so a change in height
        // alone would log a line with the same numbers as before.
        if (transform().position() != position_) {
            position_ = transform().position();
            Log::Info("moved to " + text::FromFloat(position_.x) + " " + text::FromFloat(position_.z));
        }
    }

private:
    static std::string Text(Vector2 v) { return text::FromFloat(v.x) + " " + text::FromFloat(v.y); }
    std::optional<Vector2> joystick_;
    Vector3 position_;
};

class HeadlessRunTest : public ::testing::Test {
protected:
    // The registered names are the ones that input scripts use in "component" and "method";
    // renaming one here breaks the scripted calls.
    void SetUp() override {
        TypeRegistry::instance()
            .Add<Recorder>("Recorder")
            .Method("Award", &Recorder::Award)
            .Method("Reload", &Recorder::Reload);
        // mkdtemp overwrites the X characters in place, so the template must be a writable array
        // and not a pointer to a literal. The result points into that array and is copied into dir
        // before the array goes away.
        char tmpl[] = "/tmp/decoy-run-XXXXXX";
        dir = mkdtemp(tmpl);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The name picks both the data directory and the trace file. A new name starts from empty
    // preferences, while a repeated one carries on from what the last run saved. The seed is fixed
    // because the expected trace holds rolled numbers, and 90 frames of 1/60 second reach past the
    // reload at frame 61 and the second tap at frame 70.
    app::RunOptions Options(const std::string& name, std::uint32_t seed = 7) {
        app::RunOptions o;
        o.headless = true;
        o.dataDir = dir + "/" + name;
        o.buildList = kScenes + "/build.json";
        o.scene = 1;
        o.seed = seed;
        o.frames = 90;
        o.input = kScenes + "/runner-input.json";
        o.trace = dir + "/" + name + ".trace";
        return o;
    }
    // Gives an empty string when the file cannot be opened, so a caller has to check the content
    // to notice a trace that was not written.
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string dir;
};

TEST_F(HeadlessRunTest, ScriptedRunGivesTheSameTraceTwice) {
    ASSERT_EQ(app::RunHeadless(Options("a")), 0);
    ASSERT_EQ(app::RunHeadless(Options("b")), 0);
    const std::string trace = Read(dir + "/a.trace");
    // Two empty traces would also be equal; the search for the expected lines below is what proves
    // there is something in them.
    EXPECT_EQ(trace, Read(dir + "/b.trace"));

    // Every kind of entry reached the game, in order, stamped with frame and game time.
    const std::vector<std::string> expected = {
        R"({"frame":0,"time":0.0,"type":"scene_loaded","index":1,"name":"Runner"})",
        R"({"frame":1,"time":0.016666668,"type":"log","level":"info","text":"Hero rolls 0.07630829"})",
        R"({"frame":2,"time":0.033333335,"type":"log","level":"info","text":"joystick 0 1"})",
        R"({"frame":12,"time":0.20000002,"type":"log","level":"info","text":"pointer down at 540 960"})",
        R"({"frame":30,"time":0.5,"type":"pref_set","key":"TotalCoins","int":5})",
        R"({"frame":30,"time":0.5,"type":"pref_flush","reason":"call","ok":true})",
        R"({"frame":35,"time":0.5833334,"type":"pref_set","key":"Taps","int":1})",
        R"({"frame":35,"time":0.5833334,"type":"sound","clip":"pickup","object":"Coin"})",
        R"({"frame":40,"time":0.6666667,"type":"log","level":"info","text":"moved to 1 2"})",
        R"({"frame":50,"time":0.8333334,"type":"log","level":"info","text":"joystick released"})",
        R"({"frame":61,"time":1.0,"type":"pref_flush","reason":"scene_load","ok":true})",
        R"({"frame":61,"time":1.0,"type":"scene_loaded","index":1,"name":"Runner"})",
        R"({"frame":70,"time":1.1666667,"type":"pref_set","key":"Taps","int":2})",
        R"({"frame":90,"time":1.5000001,"type":"pref_flush","reason":"exit","ok":true})",
    };
    std::size_t at = 0;
    // Other lines may stand between the expected ones. Each search begins where the last match
    // began, and as no expected line is listed twice, a match can't be counted again.
    for (auto& line : expected) {
        auto found = trace.find(line + "\n", at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << trace;
        at = found;
    }
    // The search starts one character before the closing newline, so it finds the newline that
    // ends the line before. For "a\nb\n", of size 4, it starts at 2, finds 1, and the last line
    // begins at 2.
    const std::string last = trace.substr(trace.rfind('\n', trace.size() - 2) + 1);
    // The line is compared up to the Luck value, which is random and left out; finding the text at
    // 0 means the line starts with it.
    EXPECT_EQ(
        last.find(
            R"({"frame":90,"time":1.5000001,"type":"prefs","ints":{"Taps":2,"TotalCoins":5},"floats":{"Luck":)"),
        0u)
        << last;

    ASSERT_EQ(app::RunHeadless(Options("c", 8)), 0);
    EXPECT_NE(trace, Read(dir + "/c.trace")) << "another seed changes the random rolls";
}

TEST_F(HeadlessRunTest, WritesSurviveACleanExitAndCarryIntoTheNextRun) {
    ASSERT_EQ(app::RunHeadless(Options("p")), 0);
    PreferenceStore store(dir + "/p/prefs.json");
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.GetInt("Taps"), 2); // never flushed by the game: saved at the scene load and at exit
    EXPECT_EQ(store.GetInt("TotalCoins"), 5);

    // The same name means the same data directory, so the second run starts from 5 coins and 2
    // taps and doubles both.
    ASSERT_EQ(app::RunHeadless(Options("p")), 0);
    ASSERT_TRUE(store.Load());
    EXPECT_EQ(store.GetInt("TotalCoins"), 10);
    EXPECT_EQ(store.GetInt("Taps"), 4);
}

// Some scripts are refused for their form, such as a stray key or a wrong shape. Others are well
// formed and fail when the entry is carried out, such as a tap on an object that does not exist;
// those messages begin with "input entry". Either way the run must return 1 and log the reason as
// an error.
TEST_F(HeadlessRunTest, BadFilesAndInputFailTheRun) {
    struct Case {
        const char* what;
        std::string input;
        // A part of the expected error line, so paths and other text around it may vary.
        std::string message;
    };
    const std::vector<Case> cases = {
        {"not a list", R"({"frame": 1})", "expected a JSON list of input entries"},
        {"no time", R"([{"tap": "Coin"}])", "entry 0: give one of \"frame\" and \"time\""},
        {"two actions", R"([{"frame": 1, "tap": "Coin", "click": "Coin"}])", "entry 0: give exactly one of"},
        {"bad joystick", R"([{"frame": 1, "tap": "Coin"}, {"frame": 2, "joystick": [1]}])",
         "entry 1, key 'joystick': expected [x, y]"},
        {"stray key", R"([{"frame": 1, "tap": "Coin", "at": 3}])",
         "entry 0, key 'at': not a key of this entry"},
        {"no such object", R"([{"frame": 3, "tap": "Ghost"}])", "input entry 0: no object named 'Ghost'"},
        {"bad ad entry", R"([{"frame": 3, "ad": "open"}])", "entry 0, key 'ad': expected \"close\""},
        {"no ad to close", R"([{"frame": 3, "ad": "close"}])",
         "input entry 0: no full-screen ad shows to close"},
        {"no such method",
         R"([{"frame": 3, "call": {"object": "Hero", "component": "Recorder", "method": "Fly"}}])",
         "bound callback: Recorder has no method 'Fly'"},
        // An argument that does not fit the method is refused, as the scene loader refuses it.
        {"text for a whole number",
         R"([{"frame": 3, "call": {"object": "Hero", "component": "Recorder", "method": "Award", "arg": "x"}}])",
         "input entry 0: Recorder.Award expects a whole number, got a text"},
        {"bool for a whole number",
         R"([{"frame": 3, "call": {"object": "Hero", "component": "Recorder", "method": "Award", "arg": true}}])",
         "input entry 0: Recorder.Award expects a whole number, got true or false"},
        {"fraction for a whole number",
         R"([{"frame": 3, "call": {"object": "Hero", "component": "Recorder", "method": "Award", "arg": 2.5}}])",
         "input entry 0: Recorder.Award expects a whole number, got a number"},
        {"argument for none",
         R"([{"frame": 3, "call": {"object": "Hero", "component": "Recorder", "method": "Reload", "arg": 5}}])",
         "input entry 0: Recorder.Reload takes no argument"},
        {"SetActive with a number",
         R"([{"frame": 3, "call": {"object": "Hero", "component": "SceneObject", "method": "SetActive", "arg": 1}}])",
         "input entry 0: SceneObject.SetActive expects true or false, got a whole number"},
        {"a key twice", R"([{"frame": 1, "tap": "Coin", "frame": 2}])",
         "at '[0]', key 'frame': the key appears twice in one object"},
        {"nested too deep", "[" + std::string(5000, '[') + std::string(5000, ']') + "]",
         "lists and objects nest deeper than 200"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto o = Options("bad");
        o.input = dir + "/input.json";
        // The temporary stream closes at the end of this statement, so the script is fully on disk
        // before the run reads it.
        std::ofstream(o.input) << c.input;
        // Made anew for each case and before the run, so an error from an earlier case can't
        // satisfy this one.
        LogCapture log;
        EXPECT_EQ(app::RunHeadless(o), 1);
        bool found = false;
        for (auto& l : log.lines())
            found |= l.level == LogLevel::Error && l.text.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << (log.lines().empty() ? "" : log.lines().back().text);
    }

    auto o = Options("bad");
    // With no input script, the build list is the one bad file left to fail the run.
    o.input.clear();
    o.buildList = kScenes + "/missing.json";
    LogCapture log;
    EXPECT_EQ(app::RunHeadless(o), 1);
    EXPECT_TRUE(log.Contains(kScenes + "/missing.json: cannot read the build list"));
}

// The shipped level opens with its interstitial on a fresh data directory. By default the game
// runs on under it (as the recorded solutions expect); with --pause-under-ads it is held: the
// frames count on to the ad's close, the game's time does not.
TEST_F(HeadlessRunTest, PauseUnderAdsHoldsTheGameTimeWhileTheInterstitialShows) {
    struct Case {
        bool pause;
        double timePassed; // game seconds from the ad shown to it closed
    };
    for (const Case& c : {Case{false, 3.0}, Case{true, 0.0}}) {
        SCOPED_TRACE(c.pause ? "--pause-under-ads" : "default");
        // Separate names keep the runs apart: the second must not start from the preferences the
        // first one saved.
        app::RunOptions o = Options(c.pause ? "held" : "running");
        o.buildList.clear();
        o.input.clear();
        // The ad lasts 180 frames, so it must open by frame 80 for its close to fall inside the
        // run.
        o.frames = 260;
        o.pauseUnderAds = c.pause;
        ASSERT_EQ(app::RunHeadless(o), 0);
        std::ifstream in(o.trace);
        // -1 stands for not seen, which the two assertions after the loop turn into a failure.
        double shown = -1, closed = -1;
        long shownFrame = -1, closedFrame = -1;
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line);
            if (j.value("format", "") != "interstitial") continue;
            // Whatever is not ad_shown is bound to the closing variables here, but the type check
            // below skips other types before anything is written.
            double& time = j.at("type") == "ad_shown" ? shown : closed;
            long& frame = j.at("type") == "ad_shown" ? shownFrame : closedFrame;
            if (j.at("type") != "ad_shown" && j.at("type") != "ad_closed") continue;
            time = j.at("time");
            frame = j.at("frame");
        }
        ASSERT_GE(shown, 0) << "no interstitial shown";
        ASSERT_GE(closed, 0) << "the interstitial did not close";
        EXPECT_EQ(closedFrame - shownFrame, 180) << "the ad's own time is in frames either way";
        // 180 frames of 1/60 second make 3 seconds. The tolerance is needed because game time
        // gathers rounding, as in 1.5000001 at frame 90.
        EXPECT_NEAR(closed - shown, c.timePassed, 1e-3);
    }
}

TEST_F(HeadlessRunTest, RunOptionsParsesTheCommandLine) {
    std::string error;
    auto o = app::ParseOptions({"--headless", "--scene", "1", "--seed", "42", "--dt", "0.02", "--seconds",
                                "1.5", "--data-dir", "/tmp/d", "--trace", "-"},
                               error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->scene, 1);
    EXPECT_EQ(o->seed, 42u);
    // 1.5 seconds in steps of 0.02 make 75 frames.
    EXPECT_EQ(o->FrameCount(), 75);
    EXPECT_EQ(o->dataDir, "/tmp/d");
    EXPECT_EQ(o->clipRate, 30);
    o = app::ParseOptions({"--clip-rate", "10"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->clipRate, 10);
    EXPECT_FALSE(o->pauseUnderAds);
    EXPECT_TRUE(app::ParseOptions({"--headless", "--pause-under-ads"}, error)->pauseUnderAds);
    struct Bad {
        std::vector<std::string> args;
        std::string message;
    };
    for (auto& b :
         std::vector<Bad>{{{"--frames"}, "--frames needs a value"},
                          {{"--frames", "ten"}, "bad value 'ten' for --frames"},
                          {{"--dt", "0"}, "bad value '0' for --dt"},
                          // A clip's pictures are whole steps apart.
                          {{"--clip-rate", "7"}, "bad value '7' for --clip-rate"},
                          {{"--clip-rate", "60"}, "bad value '60' for --clip-rate"},
                          {{"--clip-rate", "0"}, "bad value '0' for --clip-rate"},
                          {{"--frames", "3", "--seconds", "1"}, "give --frames or --seconds, not both"},
                          {{"--fast"}, "unknown option '--fast'"}}) {
        // A refused command line gives an empty result and leaves the reason in error, compared
        // here in full.
        EXPECT_FALSE(app::ParseOptions(b.args, error));
        EXPECT_EQ(error, b.message);
    }
    // More frames than an int holds: refused, naming the option, rather than run as 0 frames.
    for (auto& b : std::vector<Bad>{{{"--seconds", "1e9"}, "--seconds: "},
                                    {{"--seconds", "40000000"}, "--seconds: "},
                                    {{"--dt", "1e-45"}, "--dt: "},
                                    {{"--dt", "1e-30", "--seconds", "1"}, "--seconds: "}}) {
        SCOPED_TRACE(b.args[1]);
        EXPECT_FALSE(app::ParseOptions(b.args, error));
        // Searching backwards from position 0 can match only at the start, so this checks which
        // option the message blames. With --dt alone that is --dt; with both given it is
        // --seconds.
        EXPECT_EQ(error.rfind(b.message, 0), 0u) << error;
        EXPECT_NE(error.find("is more than 2147483520 frames"), std::string::npos) << error;
    }
    // The largest run that fits is still allowed.
    o = app::ParseOptions({"--seconds", "35000000"}, error);
    // At 60 frames a second, 35000000 seconds make 2100000000 frames, below the limit of
    // 2147483520, while the 40000000 refused above would make 2400000000.
    ASSERT_TRUE(o) << error;
    EXPECT_GT(o->FrameCount(), 2000000000);
}

} // namespace
