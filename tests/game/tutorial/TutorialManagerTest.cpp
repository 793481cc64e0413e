/*
 * Runs TutorialManager through real scene loads. The loader builds the tutorial from the levels,
 * withPlayer and scene members each time scene 0 is loaded, so a test fills these in and then
 * calls Start. Arrive raises the event of a reached level end; the manager judges the
 * requirements, stores the result and may ask for a scene load, which is carried out in the next
 * Step. A reload replaces the manager and the player, while the preference store and the load
 * counts live on in the fixture.
 */
#include "game/tutorial/TutorialManager.h"
#include "engine/core/Engine.h"
#include "engine/media/MediaSystem.h"
#include "engine/media/VideoPlayer.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Text.h"
#include "game/flow/EventManager.h"
#include "game/level/LevelCompleteZone.h"
#include "game/level/PresureTrigger.h"
#include "game/player/ShapeShifter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <unistd.h>

using namespace engine;

namespace {

// What one tutorial level asks for; all flags off by default.
struct LevelSetup {
    // Used as the name of the level's object, in its text and as the start of its preference key,
    // so two levels with the same name share one completion flag.
    std::string name;
    // The tests fill these by position: disguise, door, switches, enemies, hacking, then the clip.
    // A new flag put in the middle would shift the meaning of every list below.
    bool shapeShift = false, doorUnlock = false, switches = false, killEnemies = false, hacking = false;
    bool clip = false;
};

class TutorialManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Bound before any scene is loaded, because the manager reads the completion flags from it
        // when it picks a level.
        store = std::make_unique<PreferenceStore>((dir / "prefs.json").string());
        Preferences::Bind(store.get());
        world.MakeCurrent();
        world.SetSceneLoader(
            [this](World& w, Scene&, int index) {
                // Scene 1 stays empty; it only has to exist as the place to go when the tutorial
                // is finished.
                if (index == 0) BuildTutorial(w);
                ++loads[index];
                return true;
            },
            2);
    }
    void TearDown() override {
        // The binding goes first, since the store itself is destroyed later, with the fixture.
        Preferences::Bind(nullptr);
        std::filesystem::remove_all(dir);
    }

    void BuildTutorial(World& w) {
        SceneObject* ui = w.CreateObject("UI");
        auto* text = w.CreateObject("Description", ui)->AddComponent<Text>();
        SceneObject* skip = w.CreateObject("Skip", ui);
        auto* video = w.CreateObject("Video")->AddComponent<VideoPlayer>();
        // Playback has to come from the manager, so a playing video proves that the manager
        // started it.
        video->playOnCreate = false;
        auto* manager = w.CreateObject("Tutorial")->AddComponent<TutorialManager>();
        manager->videoPlayer = video;
        manager->TutorialDescriptionText = text;
        manager->SkipButton = skip;
        for (const LevelSetup& s : levels) {
            TutorialLevel l;
            l.Level = w.CreateObject(s.name);
            l.tutorialText = "Learn " + s.name;
            l.necessityForShapeShift = s.shapeShift;
            l.necessityForDoorUnlock = s.doorUnlock;
            l.necessityForTriggerSwitchPress = s.switches;
            l.necessityForKillEnemies = s.killEnemies;
            l.necessityForUnlockingHackingPoints = s.hacking;
            // The clip lasts one second, which the timing of the skip button test is built on.
            if (s.clip) l.videoClip = std::make_shared<VideoClip>("clip_" + s.name, 1.0f);
            manager->tutorialLevels.push_back(l);
        }
        if (withPlayer) player = w.CreateObject("Player")->AddComponent<ShapeShifter>();
        // Runs last, so the hook finds the manager with its levels already filled in.
        if (scene) scene(w);
    }
    // Looks the manager up each time, because a reload makes a new one and leaves older pointers
    // stale.
    TutorialManager* manager() const { return world.FindFirst<TutorialManager>(); }
    // Loads the tutorial and runs its first frame.
    TutorialManager* Start() {
        // The load is immediate here, unlike the loads that the manager asks for, which wait for a
        // Step.
        EXPECT_TRUE(world.LoadSceneNow(0));
        world.Step();
        return manager();
    }
    // Raises the event directly, so no level end or player body is needed in the scene. The flag
    // says whether the scene should be loaded again.
    void Arrive(bool reload = true) { EventManager::OnPlayerReachedTutorialLevelEnd.Raise(reload); }
    // Reads the store in memory. A result of -1 means that nothing was written, which differs from
    // a stored 0 for a failed try.
    int Stored(const std::string& name) { return store->GetInt(name + "_isComplete", -1); }
    // The flag as a fresh start of the game would read it from the disk.
    int OnDisk(const std::string& name) {
        PreferenceStore fresh((dir / "prefs.json").string());
        fresh.Load();
        return fresh.GetInt(name + "_isComplete", -1);
    }

    LogCapture log;
    // One folder per test: the tests may run in parallel processes.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("decoy_tutorial_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
         "_" + std::to_string(::getpid()));
    // Declared before the world and so destroyed after it.
    std::unique_ptr<PreferenceStore> store;
    World world;
    std::vector<LevelSetup> levels;
    bool withPlayer = true;
    // Set again by each load that makes a player, so it refers to the one in the current scene.
    Ref<ShapeShifter> player;
    std::function<void(World&)> scene; // more objects in the tutorial scene
    // Loads per scene index, which tells a reload of the tutorial from a move to the next scene.
    std::map<int, int> loads;
};

TEST_F(TutorialManagerTest, NothingLeftToPlayLoadsTheNextSceneAtOnce) {
    struct Case {
        const char* name;
        std::vector<LevelSetup> levels;
        std::vector<std::pair<std::string, int>> stored;
    } cases[] = {
        {"empty list", {}, {}},
        {"all complete", {{"Move"}, {"Hide"}}, {{"Move", 1}, {"Hide", 1}}},
        {"a shared name counts for both", {{"Move"}, {"Move"}}, {{"Move", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        levels = c.levels;
        loads.clear();
        // Flags stay in the store from one case to the next, so a new case must not count on an
        // earlier name being unset.
        for (auto& [key, value] : c.stored)
            store->SetInt(key + "_isComplete", value);
        Start();
        // The manager asks for the load during its first frame, and the scene changes only in the
        // Step that follows.
        EXPECT_TRUE(world.sceneLoadPending());
        world.Step();
        EXPECT_EQ(world.activeScene().buildIndex(), 1);
        // The tutorial was built once, so the manager went on to scene 1 without reloading its
        // own.
        EXPECT_EQ(loads[0], 1);
    }
}

TEST_F(TutorialManagerTest, ShowsTheFirstIncompleteLevelWithItsTextAndRequirements) {
    // Hide asks for a disguise, an open door and killed enemies, which gives the count of 3 below.
    // Hack asks for hacking alone.
    levels = {{"Move"}, {"Hide", true, true, false, true}, {"Hack", false, false, false, false, true}};
    store->SetInt("Move_isComplete", 1);
    store->SetInt("Hide_isComplete", 2); // only exactly 1 is complete
    TutorialManager* m = Start();
    EXPECT_FALSE(world.sceneLoadPending());
    // The level objects are looked up with inactive ones included, since the ones not being played
    // are switched off.
    EXPECT_FALSE(world.FindIncludingInactive("Move")->activeFlag());
    EXPECT_TRUE(world.FindIncludingInactive("Hide")->activeFlag());
    EXPECT_FALSE(world.FindIncludingInactive("Hack")->activeFlag());
    ASSERT_NE(m->CurrentIncompleteLevel, nullptr);
    EXPECT_EQ(m->CurrentIncompleteLevel->Level->name(), "Hide");
    EXPECT_EQ(m->NecessityCount, 3);
    EXPECT_EQ(m->TutorialDescriptionText->text, "Learn Hide");
    EXPECT_FALSE(m->SkipButton->activeFlag());
    EXPECT_FALSE(m->videoPlayer->isPlaying()) << "a level without a clip plays no video";
}

TEST_F(TutorialManagerTest, ClipLoopsAndTheSkipButtonAppearsAfterItsFirstEnd) {
    levels = {{"Move", false, false, false, false, false, true}};
    TutorialManager* m = Start();
    world.system<MediaSystem>();
    EXPECT_TRUE(m->videoPlayer->isPlaying());
    EXPECT_EQ(m->videoPlayer->clip->name, "clip_Move");
    world.StepSeconds(0.5f);
    EXPECT_FALSE(m->SkipButton->activeFlag());
    // Together with the half second before, this passes the end of the one-second clip, so the
    // button appears.
    world.StepSeconds(0.6f);
    EXPECT_TRUE(m->SkipButton->activeFlag());
    EXPECT_TRUE(m->videoPlayer->isPlaying());
    // The clip has started over and is only a little way into its second run; a video stopped at
    // its end would show a time near 1.
    EXPECT_LT(m->videoPlayer->time(), 0.5);
    world.StepSeconds(2.0f);
    EXPECT_TRUE(m->videoPlayer->isPlaying());
}

TEST_F(TutorialManagerTest, LevelWithoutRequirementsSucceedsOnFirstArrivalAndTheNextOneFollows) {
    levels = {{"Move"}, {"Hide", true}};
    Start();
    // With no requirements the count starts at 0, so a single arrival is enough.
    Arrive();
    EXPECT_EQ(Stored("Move"), 1);
    EXPECT_EQ(OnDisk("Move"), 1) << "written to the disk at once";
    // Carries out the reload. The manager made by it finds Move complete and picks Hide.
    world.Step();
    EXPECT_EQ(loads[0], 2);
    EXPECT_EQ(manager()->CurrentIncompleteLevel->Level->name(), "Hide");
    Arrive(); // not disguised
    // A failed try is written as 0, which differs from the -1 of a flag that was never stored.
    EXPECT_EQ(OnDisk("Hide"), 0);
    world.Step();
    EXPECT_EQ(manager()->CurrentIncompleteLevel->Level->name(), "Hide");
}

TEST_F(TutorialManagerTest, EachRequirementIsJudgedAtTheMomentOfArrival) {
    using Setup = std::function<void(World&, ShapeShifter*)>;
    // Returns a setup that creates one plate per pair: whether it is pressed, then whether its
    // object is active. The pairs are captured by value because the setup runs long after this
    // call has returned.
    auto plates = [](const std::vector<std::pair<bool, bool>>& pressedActive) {
        return [pressedActive](World& w, ShapeShifter*) {
            for (auto [pressed, active] : pressedActive) {
                auto* plate = w.CreateObject("Plate")->AddComponent<PresureTrigger>();
                plate->isPressed = pressed;
                plate->sceneObject().SetActive(active);
            }
        };
    };
    // The first argument goes into isAllMoneyCollected, the flag by which the hacking requirement
    // is judged.
    auto exitZone = [](bool hacked, bool active) {
        return [hacked, active](World& w, ShapeShifter*) {
            auto* zone = w.CreateObject("Exit")->AddComponent<LevelCompleteZone>();
            zone->isAllMoneyCollected = hacked;
            zone->sceneObject().SetActive(active);
        };
    };
    struct Case {
        const char* name;
        LevelSetup level;
        Setup setup;
        bool success;
    } cases[] = {
        {"disguised", {"L", true}, [](World&, ShapeShifter* p) { p->isShapeShifted = true; }, true},
        {"disguised earlier only",
         {"L", true},
         [](World&, ShapeShifter* p) {
             // Switched on and off again before the arrival, to show that a disguise worn earlier
             // is not remembered.
             p->isShapeShifted = true;
             p->isShapeShifted = false;
         },
         false},
        {"door opened", {"L", false, true}, [](World&, ShapeShifter* p) { p->isDoorUnlocked = true; }, true},
        {"door shut", {"L", false, true}, nullptr, false},
        {"guards: the door test",
         {"L", false, false, false, true},
         [](World&, ShapeShifter* p) { p->isDoorUnlocked = true; },
         true},
        {"guards, door shut", {"L", false, false, false, true}, nullptr, false},
        {"all switches down", {"L", false, false, true}, plates({{true, true}, {true, true}}), true},
        {"one switch up", {"L", false, false, true}, plates({{true, true}, {false, true}}), false},
        {"an inactive switch up", {"L", false, false, true}, plates({{true, true}, {false, false}}), true},
        {"no switch at all", {"L", false, false, true}, nullptr, true},
        {"points hacked", {"L", false, false, false, false, true}, exitZone(true, true), true},
        {"points not hacked", {"L", false, false, false, false, true}, exitZone(false, true), false},
        {"exit zone inactive", {"L", false, false, false, false, true}, exitZone(true, false), false},
        {"no exit zone", {"L", false, false, false, false, true}, nullptr, false},
        {"two of two",
         {"L", true, true},
         [](World&, ShapeShifter* p) {
             p->isShapeShifted = true;
             p->isDoorUnlocked = true;
         },
         true},
        {"one of two", {"L", true, true}, [](World&, ShapeShifter* p) { p->isShapeShifted = true; }, false},
    };
    // The table fixes some less obvious rules. The enemies requirement is judged by the door flag.
    // Switches count if no active one is up, so a level without switches passes. Hacking needs an
    // active exit zone, so a level without one fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        levels = {c.level};
        // Clears a success from the case before, which would otherwise make the manager skip the
        // level.
        store->SetInt("L_isComplete", 0);
        TutorialManager* m = Start();
        // Runs after the first frame, so the state is set between picking the level and arriving.
        // An empty setup leaves the scene as built.
        if (c.setup) c.setup(world, player.get());
        Arrive();
        EXPECT_EQ(OnDisk("L"), c.success ? 1 : 0);
        // The old manager can still be read here, because the reload is pending and replaces it
        // only in the Step below.
        EXPECT_EQ(m->NecessityCount <= 0, c.success);
        EXPECT_TRUE(world.sceneLoadPending());
        // Finishes the pending load, so the next case does not start with one still waiting.
        world.Step();
    }
}

TEST_F(TutorialManagerTest, WithoutAPlayerThePlayersRequirementsAreNotMet) {
    withPlayer = false;
    levels = {{"L", true, true}};
    Start();
    Arrive();
    // The arrival is still judged and stored as a failure, with no player to ask.
    EXPECT_EQ(OnDisk("L"), 0);
}

TEST_F(TutorialManagerTest, EndsThatDoNotReloadAccumulateEvaluations) {
    levels = {{"L", true, true}};
    // Two requirements, so the count starts at 2. Only the disguise will be met; the door stays
    // shut throughout.
    TutorialManager* m = Start();
    player->isShapeShifted = true;
    Arrive(false);
    // The disguise took off one, and without a reload the manager keeps this lower count.
    EXPECT_EQ(m->NecessityCount, 1);
    EXPECT_EQ(OnDisk("L"), 0);
    EXPECT_FALSE(world.sceneLoadPending());
    EXPECT_TRUE(world.FindIncludingInactive("L")->activeFlag()) << "the level stays up";
    // Takes the count from 1 to 0, so the level is completed although the door was not opened.
    // With a reload in between, the count would have started again at 2.
    Arrive(false); // the same requirement met again counts again
    EXPECT_EQ(m->NecessityCount, 0);
    EXPECT_EQ(OnDisk("L"), 1);
    EXPECT_FALSE(world.sceneLoadPending());
}

TEST_F(TutorialManagerTest, AnInactiveManagerDoesNotJudge) {
    // A level with no requirements would succeed on any arrival that is judged, so the missing
    // flag shows that this one was not.
    levels = {{"L"}};
    TutorialManager* m = Start();
    m->sceneObject().SetActive(false);
    Arrive();
    EXPECT_EQ(Stored("L"), -1);
    EXPECT_FALSE(world.sceneLoadPending());
}

TEST_F(TutorialManagerTest, LevelEntryWithoutAnObjectIsReportedAndSkipped) {
    // Puts an entry without an object in front of Move. The manager has to pass over it to reach a
    // playable level, and the index in the message is the entry's place in the list.
    scene = [](World& w) {
        auto* m = w.FindFirst<TutorialManager>();
        m->tutorialLevels.insert(m->tutorialLevels.begin(), TutorialLevel{});
    };
    levels = {{"Move"}};
    TutorialManager* m = Start();
    // Counted as exactly one, so the bad entry is reported once and not in every pass over the
    // list.
    EXPECT_EQ(
        log.Count("TutorialManager on 'Tutorial': tutorialLevels[0] has no Level object; it is skipped"), 1);
    EXPECT_EQ(m->CurrentIncompleteLevel->Level->name(), "Move");
}

} // namespace
