/*
 * Drives the exit zone through hub announcements and hand-fed contacts, and counts the events that
 * come back. Raising OnAllPointsHacked makes the zone decide about its door: open at once when no
 * alarm stands in the way, otherwise closed and looked at again by a routine that runs about once
 * a second. The tests step the world before raising anything, so that the components have started
 * and are listening.
 */
#include "PlayerFixture.h"

#include "game/flow/GameManager.h"
#include "game/level/Alarm.h"
#include "game/level/LevelCompleteZone.h"

using namespace engine;

namespace {

using ExitTest = PlayerFixture;

TEST_F(ExitTest, DoorIsCheckedOnceASecondAndFollowsTheAlarm) {
    auto* alarm = world.CreateObject("Alarm")->AddComponent<Alarm>();
    auto* zone = world.CreateObject("Exit")->AddComponent<LevelCompleteZone>();
    int closedEvents = 0;
    hub->OnFinalDoorClosed.Subscribe(this, &closedEvents, [&] { ++closedEvents; });
    MakePlayer();
    world.Step();
    alarm->onAlarmTriggered();

    hub->OnAllPointsHacked.Raise();
    hub->OnAllPointsHacked.Raise(); // a second announcement starts no second check
    EXPECT_FALSE(zone->isDoorOpen);
    EXPECT_TRUE(zone->isAllPointsUnhacked());
    EXPECT_EQ(closedEvents, 1);
    world.StepSeconds(3.01f);
    // The announcement itself gave the first event, and the passes at about 1, 2 and 3 s bring the
    // count to 4. A second routine would have pushed it higher.
    EXPECT_EQ(closedEvents, 4);
    EXPECT_EQ(world.routines().running(), 1u);

    alarm->TurnOffAlarm();
    world.StepSeconds(1.01f);
    EXPECT_TRUE(zone->isDoorOpen);
    // A pass that finds the door open raises no closed event, so the count stays at 4.
    EXPECT_EQ(closedEvents, 4);

    alarm->EnableAlarm();
    alarm->onAlarmTriggered();
    world.StepSeconds(1.01f);
    // The routine kept running while the door was open, which is how the new alarm closes it
    // again.
    EXPECT_FALSE(zone->isDoorOpen);
}

TEST_F(ExitTest, DoorOpensAtOnceWithoutAnAlarm) {
    auto* zone = world.CreateObject("Exit")->AddComponent<LevelCompleteZone>();
    world.Step();
    hub->OnAllPointsHacked.Raise();
    EXPECT_TRUE(zone->isDoorOpen);
    EXPECT_TRUE(zone->isAlarmDisabled());
}

TEST_F(ExitTest, ReachingTheZoneAnnouncesItOnlyForThePlayer) {
    auto* zone = world.CreateObject("Exit")->AddComponent<LevelCompleteZone>();
    int reached = 0;
    hub->OnPlayerReachedFinalDoor.Subscribe(this, &reached, [&] { ++reached; });
    MakePlayer();
    world.Step();
    zone->OnZoneEnter(*Body("Crate", 0));
    EXPECT_EQ(reached, 0);
    zone->OnZoneEnter(*playerCollider);
    EXPECT_EQ(reached, 1);
}

struct Counter {
    int n = 0;
    void Hit() { ++n; }
};

TEST_F(ExitTest, ReachingTheZoneAfterTheGameEndedAnnouncesItButCompletesNothing) {
    auto* flow = world.CreateObject("Flow")->AddComponent<GameManager>();
    auto* zone = world.CreateObject("Exit")->AddComponent<LevelCompleteZone>();
    int reached = 0;
    hub->OnPlayerReachedFinalDoor.Subscribe(this, &reached, [&] { ++reached; });
    Counter completed;
    GameManager::OnLevelComplete.Subscribe(&completed, &Counter::Hit);
    MakePlayer();
    world.Step();
    hub->OnAllPointsHacked.Raise();
    EXPECT_TRUE(zone->isDoorOpen);

    flow->LevelFailed(); // captured meanwhile
    zone->OnZoneEnter(*playerCollider);
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(completed.n, 0);
    world.StepSeconds(1.1f); // the door check ends at its next pass
    EXPECT_EQ(world.routines().running(), 0u);
    // The event is static and outlives this test, while the counter is a local, so the
    // subscription has to be taken back here.
    GameManager::OnLevelComplete.Unsubscribe(&completed, &Counter::Hit);
}

} // namespace
