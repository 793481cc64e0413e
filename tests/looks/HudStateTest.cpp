// What the HUD shows in the shipped scenes, read headless from the game's state through the
// looks layer (no window): the goal line, the arrow to the next objective, the key, the alarm
// and its countdown, a capture countdown filled by the oldest countdown, see-through walls,
// swinging doors, finished panels, and the verdict after a lesson's reload. Objects are placed
// and methods called directly: these are fixtures for the looks, not proofs of play.
#include "app/runner/Session.h"
#include "engine/animation/Animator.h"
#include "engine/core/MeshRenderer.h"
#include "engine/storage/Preferences.h"
#include "game/flow/GameManager.h"
#include "game/level/Alarm.h"
#include "game/level/Enemy.h"
#include "game/level/HackingPoint.h"
#include "game/looks/GameLooks.h"
#include "game/player/ShapeShifter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

using app::looks::HudLayout;

class HudStateTest : public ::testing::Test {
protected:
    void Open(int scene, int storedLevel = 0) {
        char tmpl[] = "/tmp/decoy-hud-XXXXXX";
        dir = mkdtemp(tmpl);
        app::RunOptions o;
        o.headless = true;
        o.dataDir = dir + "/data";
        o.scene = scene;
        o.trace = dir + "/run.trace";
        ASSERT_TRUE(session.Open(o));
        if (storedLevel > 0) {
            engine::Preferences::SetInt("CurrentLevel", storedLevel);
            ASSERT_TRUE(world().LoadSceneNow(scene));
        }
        Step(3);
        if (scene == 1) {
            world().FindFirst<GameManager>()->StartGame();
            Step(3);
        }
    }
    void TearDown() override {
        session.Close(true);
        std::filesystem::remove_all(dir);
    }
    engine::World& world() { return session.world(); }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            world().Step();
            looks.Apply(world());
        }
    }
    ShapeShifter& player() { return *world().FindFirst<ShapeShifter>(); }
    // A point of the level being played (levels sit 100 apart along x).
    void Put(float x, float z, int level) {
        player().transform().SetPosition({x + 100.0f * static_cast<float>(level), 0, z});
    }
    const app::looks::HudState& hud() const { return looks.hud(); }
    engine::SceneObject* Child(const char* parent, const char* name) {
        engine::SceneObject* p = world().Find(parent);
        if (!p) return nullptr;
        for (auto& c : p->children())
            if (c->name() == name) return c.get();
        return nullptr;
    }

    std::string dir;
    app::Session session;
    app::looks::GameLooks looks;
};

TEST_F(HudStateTest, TheFirstLevelSaysReachTheExitAndPointsUpToIt) {
    Open(1);
    ASSERT_TRUE(hud().playing);
    EXPECT_EQ(hud().goal, "Reach the exit");
    EXPECT_EQ(hud().coinsLeft, 3);
    ASSERT_TRUE(hud().showArrow);
    EXPECT_EQ(hud().arrowLabel, "Exit");
    EXPECT_GT(hud().arrow.direction.y, 0.9f);
    // On the top edge of the play area, under the bar.
    const float top = world().screenSize.y - HudLayout::kTopBar - 70;
    EXPECT_NEAR(hud().arrow.at.y, top, 1);
    Put(0, 10, 0);
    Step(3);
    EXPECT_FALSE(hud().showArrow) << "the exit is on screen";
}

TEST_F(HudStateTest, TheKeyShowsInHandAndTheGoalMovesOnToTheDoor) {
    Open(1, 1);
    EXPECT_EQ(hud().goal, "Take the key, open the door, exit");
    EXPECT_EQ(hud().arrowLabel, "Key");
    EXPECT_EQ(hud().keys, 0);
    Put(-5, -6, 1);
    Step(3);
    EXPECT_EQ(hud().keys, 1);
    EXPECT_EQ(hud().goal, "Open the door, then exit");
    EXPECT_EQ(hud().arrowLabel, "Door");
    // The door takes the key and swings open on its hinge.
    Put(0, 5.6f, 1);
    Step(90);
    EXPECT_EQ(hud().keys, 0);
    EXPECT_EQ(hud().goal, "Reach the exit");
    engine::SceneObject* leaf = Child("Door1", "Leaf");
    ASSERT_NE(leaf, nullptr);
    EXPECT_NEAR(leaf->transform().localEulerAngles().y, 260, 1) << "swung by -100 degrees";
}

TEST_F(HudStateTest, TheAlarmBannerCountsDownItsSwitchOff) {
    Open(1, 3);
    EXPECT_FALSE(hud().alarmOn);
    Alarm* alarm = world().FindFirst<Alarm>();
    ASSERT_NE(alarm, nullptr);
    alarm->onAlarmTriggered();
    Step(2);
    EXPECT_TRUE(hud().alarmOn);
    EXPECT_FALSE(hud().alarmSwitchingOff);
    EXPECT_TRUE(hud().alarmHasPlate);
    EXPECT_EQ(hud().arrowLabel, "Plate");
    alarm->DisableAlarm();
    Step(30);
    EXPECT_TRUE(hud().alarmSwitchingOff);
    EXPECT_NEAR(hud().alarmOffIn, alarm->m_AlarmDisableTime - 0.5f, 0.05f);
    Step(static_cast<int>(alarm->m_AlarmDisableTime * 60));
    EXPECT_FALSE(hud().alarmOn);
}

TEST_F(HudStateTest, TheCaptureCountdownFillsWithTheOldestOfAGuardsCountdowns) {
    Open(1);
    Enemy* guard = world().FindFirst<Enemy>();
    ASSERT_NE(guard, nullptr);
    int shown = -1;
    for (int f = 0; f < 120 && shown < 0; ++f) {
        // Stand in front of the guard, within its reach.
        player().transform().SetPosition(guard->transform().position() + guard->transform().forward() * 0.8f);
        Step(1);
        if (!hud().guards.empty() && hud().nearestCapture >= 0) shown = f;
    }
    ASSERT_GE(shown, 0) << "no capture countdown started";
    // The guard starts a countdown every frame it is close; the newest one, which the game's own
    // slider shows last, stays near empty while the oldest runs on to the capture.
    Step(30);
    ASSERT_GE(hud().nearestCapture, 0);
    const auto& g = hud().guards[static_cast<std::size_t>(hud().nearestCapture)];
    EXPECT_NEAR(g.capture, 30.0f / 60 / guard->WaitBeforeCapture, 0.05f);
    EXPECT_NEAR(g.captureLeft, guard->WaitBeforeCapture - 0.5f, 0.1f);
    EXPECT_TRUE(g.chasing);
}

TEST_F(HudStateTest, AHitGuardShowsItsHealthAndTheHintToStayClose) {
    Open(1, 7);
    Enemy* guard = nullptr;
    for (Enemy* e : world().FindAll<Enemy>())
        if (e->MaxHealth == 40) guard = e;
    ASSERT_NE(guard, nullptr);
    Put(0, 0, 7); // in view of the guard, so its mark is on screen
    Step(2);
    for (const auto& g : hud().guards)
        EXPECT_FALSE(g.showHealth) << "no bar before a hit";
    EXPECT_TRUE(hud().fightHint.empty());
    guard->TakeDamage(20);
    Step(2);
    const app::looks::GuardMark* mark = nullptr;
    for (const auto& g : hud().guards)
        if (g.showHealth) mark = &g;
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->health, 20);
    EXPECT_EQ(mark->maxHealth, 40);
    EXPECT_TRUE(mark->chasing) << "a hit sends the guard after the player";
    EXPECT_EQ(hud().fightHint, "Stay close: your weapon keeps striking");
    // Out of its reach (and beyond its chasing distance), the bar goes some seconds on.
    Put(8, -14, 7);
    Step(static_cast<int>(app::looks::Feedback::kHitSeconds * 60) + 5);
    ASSERT_TRUE(hud().playing);
    ASSERT_FALSE(hud().guards.empty());
    for (const auto& g : hud().guards)
        EXPECT_FALSE(g.showHealth) << "the bar goes a while after the last hit";
}

TEST_F(HudStateTest, AWallBetweenTheCameraAndThePlayerTurnsSeeThroughAndBack) {
    Open(1, 1);
    engine::SceneObject* wall = Child("Level 2 Architecture", "Wall1");
    ASSERT_NE(wall, nullptr);
    auto renderers = wall->GetComponentsInChildren<engine::MeshRenderer>();
    ASSERT_FALSE(renderers.empty());
    auto faded = [&] {
        bool all = true;
        for (auto* r : renderers)
            all &= r->transparent && r->color.a < 0.5f;
        return all;
    };
    Put(-4, 7, 1); // right behind the wall's middle
    Step(2);
    EXPECT_TRUE(faded());
    Put(-4, 0, 1); // in front of it
    Step(2);
    for (auto* r : renderers) {
        EXPECT_FALSE(r->transparent);
        EXPECT_FLOAT_EQ(r->color.a, 1);
    }
}

TEST_F(HudStateTest, APanelCountsDownInItsMarkerAndAllHackedTurnsTheLampsGreen) {
    Open(1, 2);
    auto points = world().FindAll<HackingPoint>();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(hud().panels, 2);
    Put(-7, -4, 2);
    Step(70);
    EXPECT_EQ(hud().panelsHacked, 1);
    HackingPoint* hacked = points[0]->isHacked ? points[0] : points[1];
    auto* marker = hacked->LocationIndicatorObject->GetComponent<engine::Image>();
    EXPECT_FLOAT_EQ(marker->fillAmount(), static_cast<float>(hacked->Timer) / hacked->TimerResetDuration);
    EXPECT_LT(marker->fillAmount(), 1);
    Put(7, 4, 2);
    Step(3);
    for (HackingPoint* h : points) {
        ASSERT_TRUE(h->allPointsHacked);
        ASSERT_TRUE(h->UnhackedIndicator->activeInScene()) << "the rules show it again";
        for (auto* r : h->UnhackedIndicator->GetComponentsInChildren<engine::MeshRenderer>())
            EXPECT_GT(r->color.g, r->color.r) << "green, not the red of a locked panel";
    }
}

TEST_F(HudStateTest, ALessonEndsWithItsVerdictAfterTheReload) {
    Open(0);
    ASSERT_TRUE(hud().playing);
    EXPECT_TRUE(hud().goal.empty()) << "the lesson's own text says what to do";
    // The first lesson asks for nothing but the flag.
    Put(0, 6.5f, 0);
    Step(10);
    EXPECT_EQ(hud().verdict, "Lesson passed");
    EXPECT_TRUE(hud().verdictPassed);
    // The second wants the player disguised at its flag.
    Put(0, 6, 1);
    Step(10);
    EXPECT_EQ(hud().verdict, "Try again: you were not disguised at the flag");
    EXPECT_FALSE(hud().verdictPassed);
    Step(static_cast<int>(app::looks::Feedback::kVerdictSeconds * 60));
    EXPECT_TRUE(hud().verdict.empty());
}

} // namespace
