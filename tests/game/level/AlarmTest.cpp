/*
 * Runs an Alarm through quiet, sounding, counting down and locked, and checks what can set it off.
 * SetUp builds the alarm with a timer bar, a camera and a laser, then steps once so that they can
 * start. A detection is a direct call of a sensor's OnZoneEnter with the player's collider, so no
 * physical contact is needed. A counter on the static trigger event tells a new alarm from one
 * that was already on.
 */
#include "PlayerFixture.h"

#include "engine/ui/Image.h"
#include "game/level/Alarm.h"
#include "game/level/AlarmDisableTimer.h"
#include "game/level/CCTVCam.h"
#include "game/level/Laser.h"

using namespace engine;

namespace {

struct Counter {
    int n = 0;
    void Hit() { ++n; }
};

struct AlarmTest : PlayerFixture {
    Alarm* alarm = nullptr;
    Image* bar = nullptr;
    ShapeShifter* player = nullptr;
    CCTVCam* cam = nullptr;
    Laser* laser = nullptr;
    Counter triggered;

    void SetUp() override {
        SceneObject* a = world.CreateObject("Alarm");
        alarm = a->AddComponent<Alarm>();
        // With a disable time of one second, the bar's fill equals the seconds counted so far: 0.5
        // s gives 0.5.
        alarm->m_AlarmDisableTime = 1;
        SceneObject* t = world.CreateObject("Timer", a);
        bar = world.CreateObject("Bar", t)->AddComponent<Image>();
        t->AddComponent<AlarmDisableTimer>()->timerBar = bar;
        cam = world.CreateObject("Cam")->AddComponent<CCTVCam>();
        laser = world.CreateObject("Laser")->AddComponent<Laser>();
        player = MakePlayer();
        Alarm::OnAlarmTriggered.Subscribe(&triggered, &Counter::Hit);
        world.Step();
    }
    // The static event holds the address of a fixture member, so the subscription must end with
    // the test.
    void TearDown() override { Alarm::OnAlarmTriggered.Unsubscribe(&triggered, &Counter::Hit); }
    void Detect() { cam->OnZoneEnter(*playerCollider); }
};

TEST_F(AlarmTest, WalksThroughItsStates) {
    LogCapture log;
    // quiet -> sounding
    Detect();
    EXPECT_TRUE(alarm->isAlarmOn);
    EXPECT_FALSE(alarm->isDisabled());
    Detect();
    EXPECT_EQ(triggered.n, 1);

    // sounding -> disabling: detections ignored, the bar fills
    alarm->DisableAlarm();
    alarm->DisableAlarm(); // one countdown only
    world.StepSeconds(0.5f);
    EXPECT_TRUE(alarm->isAlarmOn);
    EXPECT_FALSE(alarm->isAlarmTriggerable);
    EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.05f);
    EXPECT_TRUE(bar->enabled());
    // Both DisableAlarm calls together may leave one routine running.
    EXPECT_EQ(world.routines().running(), 1u);

    // -> off and locked; the bar keeps its full fill
    world.StepSeconds(0.6f);
    // 0.5 s and 0.6 s add up to more than the one-second disable time, so the countdown has
    // finished.
    EXPECT_FALSE(alarm->isAlarmOn);
    EXPECT_FALSE(alarm->alarmDisableCoroutine);
    EXPECT_GE(bar->fillAmount(), 1.0f);
    Detect();
    EXPECT_FALSE(alarm->isAlarmOn);
    EXPECT_EQ(triggered.n, 1);

    // EnableAlarm -> quiet again
    alarm->EnableAlarm();
    EXPECT_EQ(bar->fillAmount(), 0);
    EXPECT_FALSE(bar->enabled());
    Detect();
    EXPECT_TRUE(alarm->isAlarmOn);
    EXPECT_EQ(triggered.n, 2);
    EXPECT_GT(log.Count("Timer Updated"), 0);
    EXPECT_EQ(log.Count("Timer Reset"), 1);
}

TEST_F(AlarmTest, ReleasingEarlyKeepsItOnAndResetsTheDisplay) {
    Detect();
    alarm->DisableAlarm();
    world.StepSeconds(0.4f);
    alarm->EnableAlarm();
    world.Step();
    // Two seconds outlast a full countdown, so a routine that survived the early release would
    // have switched the alarm off by now.
    world.StepSeconds(2);
    EXPECT_TRUE(alarm->isAlarmOn);
    EXPECT_TRUE(alarm->isAlarmTriggerable);
    EXPECT_FALSE(alarm->alarmDisableCoroutine);
    EXPECT_EQ(bar->fillAmount(), 0);
    Detect(); // on already: nothing new
    EXPECT_EQ(triggered.n, 1);
}

TEST_F(AlarmTest, DisableWhileQuietLocksWithoutSounding) {
    alarm->DisableAlarm();
    // The wait outlasts the countdown, so the detection below meets an alarm that is locked
    // although it never sounded.
    world.StepSeconds(1.5f);
    Detect();
    EXPECT_FALSE(alarm->isAlarmOn);
    EXPECT_EQ(triggered.n, 0);
}

TEST_F(AlarmTest, CameraIgnoresTheDisguiseLaserDoesNotAndNeitherSeesACapture) {
    struct Case {
        bool shapeShifted, captured, viaLaser, sounds;
    };
    // A disguise hides the player from the camera but not from the laser, capture hides the player
    // from both, and a plain player sets off either.
    const Case cases[] = {
        {true, false, false, false}, {true, false, true, true},   {false, true, false, false},
        {false, true, true, false},  {false, false, false, true}, {false, false, true, true},
    };
    for (const Case& c : cases) {
        // An alarm left on by the previous case would make the next one look as if it had sounded,
        // so it is turned off and made triggerable again first.
        alarm->TurnOffAlarm();
        alarm->EnableAlarm();
        player->isShapeShifted = c.shapeShifted;
        player->IsCaptured = c.captured;
        if (c.viaLaser) {
            laser->OnZoneEnter(*playerCollider);
        } else {
            cam->OnZoneEnter(*playerCollider);
        }
        EXPECT_EQ(alarm->isAlarmOn, c.sounds) << c.shapeShifted << c.captured << c.viaLaser;
    }
    // Something else on the player layer, without a shape-shifter, is not the player.
    alarm->TurnOffAlarm();
    BoxCollider* stranger = Body("Stranger", eLayers::Player);
    laser->OnZoneEnter(*stranger);
    EXPECT_FALSE(alarm->isAlarmOn);
}

} // namespace
