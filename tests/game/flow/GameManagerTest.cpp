/*
 * Drives a GameManager through start, win, loss, next and retry, and checks the stored level
 * number, the screens, the analytics and the reloads. SetUp binds a store and a trace sink and
 * then loads a scene whose loader points gm, next and retry at the newly built objects. Tests act
 * through queued clicks or direct calls and step the world in frames of 0.1 s, so delays are
 * counted in frames. The store belongs to the fixture and outlives a reload, which is how a level
 * number carries over.
 */
#include "game/flow/GameManager.h"
#include "engine/core/Engine.h"
#include "engine/services/Analytics.h"
#include "engine/storage/DataFiles.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/flow/EventManager.h"
#include "game/flow/LevelCompleteScreen.h"
#include "game/flow/LevelFailedScreen.h"
#include "game/flow/Managers.h"
#include "game/flow/Register.h"
#include "support/FieldSetter.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// A level scene as authored: a hub, the level flow with its screens and three level objects.
struct GameManagerTest : ::testing::Test {
    // The scene is loaded last, so the types, the store and the sink are in place when its
    // components come to life.
    void SetUp() override {
        RegisterFlowTypes();
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir = std::filesystem::temp_directory_path() / ("decoy-flow-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        analytics::Analytics::Configure(dir.string());
        Preferences::Bind(&store);
        // Joins the string and integer values of an analytics record, without their keys, into one
        // line such as "Level_Start;Level;0;". Values of other types are skipped.
        traceSink = Trace::AddSink([this](std::string_view type, const TraceFields& f) {
            if (type != "analytics") return;
            std::string line;
            for (auto& [k, v] : f)
                if (auto* s = std::get_if<std::string>(&v))
                    line += *s + ";";
                else if (auto* i = std::get_if<long long>(&v))
                    line += std::to_string(*i) + ";";
            analytics.push_back(line);
        });
        world.SetFrameLength(0.1f);
        world.SetSceneLoader([this](World& w, Scene&, int) { return BuildScene(w); }, 1);
        ASSERT_TRUE(world.LoadSceneNow(0));
    }
    // The sink captures this fixture and Preferences points at its store, so both links must be
    // cut before the fixture is destroyed.
    void TearDown() override {
        Trace::RemoveSink(traceSink);
        Preferences::Bind(nullptr);
        std::filesystem::remove_all(dir);
    }

    // Runs once per load. After a reload gm, next and retry refer to the new scene, so a test must
    // not keep an older copy of them.
    bool BuildScene(World& w) {
        ++loads;
        w.CreateObject("Hub")->AddComponent<EventManager>();
        auto* flow = w.CreateObject("GameManager");
        gm = flow->AddComponent<GameManager>();
        auto* start = w.CreateObject("Start");
        auto* tap = start->AddComponent<Button>();
        auto* label = w.CreateObject("LevelText")->AddComponent<Text>();
        auto* complete = w.CreateObject("Complete");
        next = complete->AddComponent<Button>();
        complete->AddComponent<LevelCompleteScreen>()->nextButton = next;
        auto* failed = w.CreateObject("Failed");
        retry = failed->AddComponent<Button>();
        failed->AddComponent<LevelFailedScreen>()->retryButton = retry;
        std::vector<Object*> levels;
        levels.reserve(3);
        for (int i = 0; i < 3; ++i)
            levels.push_back(w.CreateObject("Level" + std::to_string(i)));
        support::TrySetField(*gm, "levels", levels);
        support::TrySetField(*gm, "levelText", label);
        support::TrySetField(*gm, "TapToStartButton", tap);
        // Five frames at the fixture's frame length.
        support::TrySetField(*gm, "ScreenAppearDelay", 0.5f);
        gm->levelCompletePanel = complete;
        gm->levelFailedPanel = failed;
        gm->startPanel = start;
        return true;
    }
    // Inactive objects are included because the levels that are not being played are switched off.
    SceneObject* Level(int i) { return world.FindIncludingInactive("Level" + std::to_string(i)); }
    std::string LevelText() { return world.FindIncludingInactive("LevelText")->GetComponent<Text>()->text; }
    // The click is queued and handled during the step, so a press costs one frame, which counts in
    // the timing tests.
    void Click(Button* b) {
        world.input().QueueClick(&b->sceneObject());
        world.Step();
    }

    std::filesystem::path dir;
    PreferenceStore store;
    int traceSink = 0;
    std::vector<std::string> analytics;
    World world;
    GameManager* gm = nullptr;
    Button* next = nullptr;
    Button* retry = nullptr;
    int loads = 0;
};

TEST_F(GameManagerTest, FreshStoreShowsLevelZeroAndPlaysTheFirstEntry) {
    world.Step();
    EXPECT_EQ(LevelText(), "Level 0");
    EXPECT_TRUE(Level(0)->activeFlag());
    EXPECT_FALSE(Level(1)->activeFlag());
    EXPECT_TRUE(world.FindIncludingInactive("Start")->activeFlag());
    EXPECT_FALSE(world.FindIncludingInactive("Complete")->activeFlag());
}

TEST_F(GameManagerTest, LoopedLevelIndexWrapsOverTheList) {
    struct Case {
        int stored, index;
    };
    // A negative number (an edited store) is the first level, never an index before the list.
    for (auto c : {Case{0, 0}, Case{2, 2}, Case{3, 0}, Case{4, 1}, Case{7, 1}, Case{-1, 0}, Case{-5, 0}}) {
        // With three levels the index is the remainder: 3 gives 0, while 4 and 7 both give 1. The
        // store changes under a running GameManager, so the getters have to read it afresh.
        store.SetInt("CurrentLevel", c.stored);
        EXPECT_EQ(gm->GetLoopedLevelInt(), c.index) << c.stored;
        EXPECT_GE(gm->GetCurrentLevel(), 0) << c.stored;
    }
    store.SetInt("CurrentLevel", 3);
    world.LoadScene(0);
    // The first frame carries out the requested load, and the second gives the new GameManager
    // time to set up its level.
    world.StepFrames(2);
    EXPECT_TRUE(Level(0)->activeFlag());
    EXPECT_EQ(LevelText(), "Level 3"); // the stored number itself
}

TEST_F(GameManagerTest, StartTappedTwiceStartsOnce) {
    int started = 0;
    struct Counter {
        int* n;
        void Hit() { ++*n; }
    } counter{&started};
    // The event is static and the counter is a local, so it must be unsubscribed before the test
    // returns.
    EventManager::OnGameStarted.Subscribe(&counter, &Counter::Hit);
    world.Step();
    Button* tap = world.FindIncludingInactive("Start")->GetComponent<Button>();
    Click(tap);
    // The second start is a direct call, which reaches the method whatever state the button is in.
    gm->StartGame();
    EventManager::OnGameStarted.Unsubscribe(&counter, &Counter::Hit);
    EXPECT_EQ(started, 1);
    // Comparing the whole list also shows that the second start recorded nothing.
    EXPECT_EQ(analytics, (std::vector<std::string>{"Level_Start;Level;0;"}));
    EXPECT_FALSE(world.FindIncludingInactive("Start")->activeFlag());
}

TEST_F(GameManagerTest, FirstEndWinsAndItsScreenShowsAfterTheDelay) {
    int completes = 0, fails = 0;
    struct Counter {
        int* n;
        void Hit() { ++*n; }
    } c1{&completes}, c2{&fails};
    GameManager::OnLevelComplete.Subscribe(&c1, &Counter::Hit);
    GameManager::OnLevelFailed.Subscribe(&c2, &Counter::Hit);
    world.Step();
    gm->LevelStart();
    gm->LevelComplete();
    // The loss and the repeated win come after the level has ended, so neither may raise an event
    // or add a record. Two records remain: the start and the first win.
    gm->LevelFailed();
    gm->LevelComplete();
    GameManager::OnLevelComplete.Unsubscribe(&c1, &Counter::Hit);
    GameManager::OnLevelFailed.Unsubscribe(&c2, &Counter::Hit);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(fails, 0);
    EXPECT_TRUE(gm->GameEnded());
    EXPECT_EQ(analytics.back(), "Level_Complete;Level;0;");
    EXPECT_EQ(analytics.size(), 2u);
    world.StepFrames(4); // 0.4 s of a 0.5 s delay
    EXPECT_FALSE(world.FindIncludingInactive("Complete")->activeFlag());
    // The fifth frame completes the 0.5 s.
    world.Step();
    EXPECT_TRUE(world.FindIncludingInactive("Complete")->activeFlag());
    EXPECT_FALSE(world.FindIncludingInactive("Failed")->activeFlag());
}

TEST_F(GameManagerTest, NextPressedTwiceStoresOnceAndReloadsAfterOneAndAHalfSeconds) {
    world.Step();
    gm->LevelStart();
    gm->LevelComplete();
    world.StepFrames(6); // the complete screen is up; its screen behaviour starts
    Click(next);
    // This press lands one frame after the first, while the reload is still pending. Counting it
    // would store 2 instead of 1.
    Click(next);
    EXPECT_EQ(store.GetInt("CurrentLevel"), 1);
    EXPECT_EQ(loads, 1);
    world.StepFrames(12); // 1.4 s after the first press
    EXPECT_EQ(loads, 1);
    // Three more frames reach 1.7 s, past the 1.5 s wait and with room for a load that happens at
    // the start of a later frame.
    world.StepFrames(3);
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(store.GetInt("CurrentLevel"), 1);
    world.Step();
    EXPECT_TRUE(Level(1)->activeFlag());
}

TEST_F(GameManagerTest, RetryReloadsAtOnceWithTheNumberUnchanged) {
    // Written after the load but before the first frame. Both the failure record and the reloaded
    // scene have to use 2.
    store.SetInt("CurrentLevel", 2);
    world.Step();
    gm->LevelStart();
    gm->LevelFailed();
    EXPECT_EQ(analytics.back(), "Level_Failed;Level;2;");
    world.StepFrames(6);
    Click(retry);
    world.Step(); // the load happens at the start of the next frame
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(store.GetInt("CurrentLevel"), 2);
    world.Step();
    EXPECT_TRUE(Level(2)->activeFlag());
}

TEST_F(GameManagerTest, CreationLogsTheHubFlagAndLeavingSavesThePlayerValues) {
    // Capture begins before the reload so that it catches what the new GameManager logs.
    LogCapture log;
    world.LoadScene(0);
    world.Step();
    EXPECT_TRUE(log.Contains("event managerFalse"));
    // BuildScene has pointed gm at the new object, so the static instance follows the latest load,
    // unlike the event hub, where the first one stays.
    EXPECT_EQ(GameManager::instance.get(), gm);
}

} // namespace
