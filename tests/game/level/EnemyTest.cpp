/*
 * Sets guards against one player and checks patrol, noticing, chase, capture and death. Tests
 * place the player by writing its position, call OnZoneStay to make a guard notice it, and step
 * the world so that the guard acts on the distance between them. Within minDistance a guard starts
 * capture countdowns, which run as world routines, so the number of running routines shows how
 * many are pending. The player's isBeingChased and IsCaptured flags are not tied to one guard, so
 * a test that runs several guards has to keep track of them.
 */
#include "PlayerFixture.h"

#include "engine/navigation/NavigationAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/ui/Image.h"
#include "game/level/Alarm.h"
#include "game/level/Enemy.h"

using namespace engine;

namespace {

struct EnemyTest : PlayerFixture {
    ShapeShifter* player = nullptr;

    // The player starts far away, so a guard at the origin has nobody near until a test moves the
    // player.
    void SetUp() override { player = MakePlayer({100, 0, 0}); }

    Enemy* Guard(const std::string& name, Vector3 at = {}) {
        SceneObject* sceneObj = world.CreateObject(name);
        sceneObj->SetLayer(eLayers::Enemy);
        sceneObj->transform().SetPosition(at);
        SceneObject* cone = world.CreateObject(name + "Cone", sceneObj);
        Image* slider = world.CreateObject(name + "Slider", sceneObj)->AddComponent<Image>();
        auto* e = sceneObj->AddComponent<Enemy>();
        e->MaxHealth = 3;
        e->VisionCone = cone;
        e->CaptureSlider = slider;
        // 0.25 is exact in binary, so a player placed at 0.25 from a guard at the origin is at
        // precisely this distance.
        e->minDistance = 0.25f;
        e->WaitBeforeCapture = 0.5f;
        return e;
    }
    SceneObject* Waypoint(Vector3 at) {
        SceneObject* w = world.CreateObject("Waypoint");
        w->transform().SetPosition(at);
        return w;
    }
    void PutPlayer(Vector3 at) { player->transform().SetPosition(at); }
    // Calling the handler directly makes the guard notice the player without their colliders
    // having to meet.
    void Notice(Enemy* e) { e->OnZoneStay(*playerCollider); }
    bool SliderShown(Enemy* e) { return e->CaptureSlider->sceneObject().activeFlag(); }
};

TEST_F(EnemyTest, WaypointsWrapAndASingleOneIsStoodOn) {
    Enemy* e = Guard("G");
    SceneObject* a = Waypoint({0, 0, 0});
    SceneObject* b = Waypoint({5, 0, 0});
    e->Waypoints = {a, b};
    world.Step();
    EXPECT_EQ(e->currentWaypoint, 1); // standing on the first: on to the second
    EXPECT_FALSE(e->navMeshAgent->stopped());
    EXPECT_EQ(e->navMeshAgent->destination(), b->transform().position());
    EXPECT_EQ(e->navMeshAgent->speed, e->PatrollingSpeed);
    // Stopping 0.1 short of the second waypoint still counts as arriving, and the index goes from
    // 1 back to 0.
    e->transform().SetPosition({5, 0, 0.1f});
    world.Step();
    EXPECT_EQ(e->currentWaypoint, 0); // wrapped

    Enemy* single = Guard("S", {2, 0, 0});
    single->Waypoints = {Waypoint({2, 0, 3})};
    world.Step();
    EXPECT_EQ(single->currentWaypoint, 0);
    single->transform().SetPosition({2, 0, 3});
    // The next index after a single waypoint is 0 again. Several frames show that the guard
    // settles there.
    world.StepFrames(3);
    EXPECT_EQ(single->currentWaypoint, 0);
    EXPECT_EQ(single->navMeshAgent->destination(), Vector3(2, 0, 3));
}

TEST_F(EnemyTest, PatrolsAndChasesAtItsSpeedsOnTheMesh) {
    // A box 0.2 high centred at -0.1 has its top at height 0, where the guard and its waypoints
    // are.
    BoxCollider* floor = Body("Floor", 0, {0, -0.1f, 0});
    floor->size = {60, 0.2f, 60};
    floor->walkable = true;
    Enemy* e = Guard("G");
    e->Waypoints = {Waypoint({0, 0, 0}), Waypoint({0, 0, 20})};
    world.StepSeconds(2);
    // Two units a second after a quarter second of speeding up.
    EXPECT_NEAR(e->transform().position().z, 3.75f, 0.3f);

    // The guard is near 3.75, so a gap of about 6 units keeps it running for the whole second
    // measured below.
    PutPlayer({0, 0, 10});
    Notice(e);
    float z = e->transform().position().z;
    world.StepSeconds(1);
    // From walking pace up to six a second in half a second, then six a second.
    EXPECT_NEAR(e->transform().position().z - z, 5.0f, 0.3f);
}

TEST_F(EnemyTest, WithoutWaypointsAGuardStandsWithItsAgentStopped) {
    Enemy* e = Guard("G");
    // A list with nothing but a null entry has to behave like an empty one.
    e->Waypoints = {nullptr};
    world.StepFrames(2);
    EXPECT_TRUE(e->navMeshAgent->stopped());
    e->Waypoints.clear();
    world.Step();
    EXPECT_TRUE(e->navMeshAgent->stopped());
}

TEST_F(EnemyTest, ChaseEndsAtExactlyTheMaximumDistanceButNeverWithTheAlarmOn) {
    struct Case {
        float distance;
        bool alarmOn;
        bool chasing;
    };
    // At 9.5 the chase goes on and at 10 it ends, so the limit itself is already too far. With the
    // alarm on, even 60 does not end it.
    const Case cases[] = {{9.5f, false, true}, {10, false, false}, {10, true, true}, {60, true, true}};
    auto* alarm = world.CreateObject("Alarm")->AddComponent<Alarm>();
    for (const Case& c : cases) {
        Enemy* e = Guard("G");
        world.Step();
        alarm->TurnOffAlarm();
        if (c.alarmOn) alarm->onAlarmTriggered();
        PutPlayer({0, 0, c.distance});
        Notice(e);
        world.Step();
        EXPECT_EQ(e->PlayerTarget.get() != nullptr, c.chasing) << c.distance << " " << c.alarmOn;
        EXPECT_EQ(player->isBeingChased, c.chasing) << c.distance << " " << c.alarmOn;
        EXPECT_EQ(e->VisionCone->activeFlag(), !c.chasing);
        // Each case uses its own guard, so the old one is removed first. The player outlives it,
        // which is why isBeingChased is reset by hand.
        Destroy(&e->sceneObject());
        world.Step();
        player->isBeingChased = false;
    }
}

TEST_F(EnemyTest, DisguisedOrCapturedPlayerIsNotNoticedButAHitFindsTheDisguise) {
    Enemy* e = Guard("G");
    world.Step();
    PutPlayer({0, 0, 3});
    player->isShapeShifted = true;
    Notice(e);
    EXPECT_FALSE(e->PlayerTarget);
    player->isShapeShifted = false;
    player->IsCaptured = true;
    Notice(e);
    EXPECT_FALSE(e->PlayerTarget);
    player->IsCaptured = false;
    // The decoy has a ShapeShifter but sits on layer 0, so the component by itself must not make
    // it a target.
    BoxCollider* decoy = Body("Decoy", 0, {0, 0, 3});
    decoy->sceneObject().AddComponent<ShapeShifter>();
    e->OnZoneStay(*decoy);
    EXPECT_FALSE(e->PlayerTarget);

    player->isShapeShifted = true;
    // One point of damage out of three leaves the guard alive, and being hit gives it the player
    // as target in spite of the disguise.
    e->TakeDamage(1);
    EXPECT_EQ(e->PlayerTarget.get(), player);
}

TEST_F(EnemyTest, ExactlyMinDistanceStartsNoCountdownButLetsOneRun) {
    Enemy* e = Guard("G");
    world.Step();
    PutPlayer({0, 0, 0.1f});
    Notice(e);
    world.Step();
    // At 0.1 the guard is inside minDistance, so its first frame there starts one countdown.
    EXPECT_EQ(world.routines().running(), 1u);
    EXPECT_TRUE(SliderShown(e));
    EXPECT_TRUE(e->navMeshAgent->stopped());

    PutPlayer({0, 0, 0.25f}); // exactly minDistance
    // The distance is not below the limit, so no second countdown starts and the agent moves
    // again. It is not above the limit either, so the first countdown keeps running.
    world.Step();
    EXPECT_EQ(world.routines().running(), 1u);
    EXPECT_FALSE(e->navMeshAgent->stopped());
    world.StepSeconds(0.5f);
    EXPECT_TRUE(player->IsCaptured);
    EXPECT_TRUE(e->capturedPlayer);
    EXPECT_FALSE(SliderShown(e));
    EXPECT_EQ(e->PlayerTarget.get(), player);
}

TEST_F(EnemyTest, SteppingAwayEndsEveryCountdownWithoutACapture) {
    Enemy* e = Guard("G");
    world.Step();
    PutPlayer({0, 0, 0.1f});
    Notice(e);
    world.StepFrames(10);
    // Every frame spent inside minDistance starts another countdown, so ten frames give ten.
    EXPECT_EQ(world.routines().running(), 10u);
    EXPECT_GT(e->CaptureSlider->fillAmount(), 0);
    PutPlayer({0, 0, 0.3f});
    world.Step();
    EXPECT_EQ(world.routines().running(), 0u);
    EXPECT_FALSE(SliderShown(e));
    // Twice the 0.5 s capture wait: a countdown that had survived would have captured the player
    // by now.
    world.StepSeconds(1);
    EXPECT_FALSE(player->IsCaptured);
}

TEST_F(EnemyTest, FirstCountdownCapturesAndTheOtherGuardLetsGo) {
    Enemy* first = Guard("First", {0, 0, -0.1f});
    Enemy* second = Guard("Second", {0, 0, 0.1f});
    second->Waypoints = {Waypoint({0, 0, 0.1f})};
    world.Step();
    PutPlayer({0, 0, 0});
    Notice(first);
    world.StepFrames(5);
    // First already has five frames of countdown behind it, so its 0.5 s runs out before that of
    // Second.
    Notice(second);
    world.StepSeconds(0.5f);

    EXPECT_TRUE(player->IsCaptured);
    EXPECT_TRUE(first->capturedPlayer);
    EXPECT_EQ(first->PlayerTarget.get(), player);
    EXPECT_FALSE(second->capturedPlayer);
    EXPECT_FALSE(second->PlayerTarget);
    EXPECT_FALSE(SliderShown(second));
    world.StepSeconds(1);
    EXPECT_TRUE(second->VisionCone->activeFlag()); // patrolling again
    // The countdowns that Second had started must be gone too, not merely without effect.
    EXPECT_EQ(world.routines().running(), 0u);
}

TEST_F(EnemyTest, FinalDoorMakesEveryGuardLetGo) {
    Enemy* a = Guard("A");
    Enemy* b = Guard("B", {1, 0, 0});
    world.Step();
    PutPlayer({0, 0, 0.1f});
    Notice(a);
    Notice(b);
    world.StepFrames(3);
    hub->OnPlayerReachedFinalDoor.Raise();
    // No frame is stepped after the event, so the guards must let go while it is being raised.
    EXPECT_FALSE(a->PlayerTarget);
    EXPECT_FALSE(b->PlayerTarget);
    EXPECT_FALSE(SliderShown(a));
    EXPECT_FALSE(player->isBeingChased);
    world.StepSeconds(1);
    EXPECT_FALSE(player->IsCaptured);
}

TEST_F(EnemyTest, AlarmSendsGuardsAfterThePlayerAndDeathIsFinal) {
    auto* alarm = world.CreateObject("Alarm")->AddComponent<Alarm>();
    Enemy* e = Guard("G");
    auto* capsule = e->sceneObject().AddComponent<CapsuleCollider>();
    world.Step();
    // Forty units is well past the normal chase limit of 10, and no Notice call is made, so the
    // target can come from the alarm alone.
    PutPlayer({0, 0, 40});
    alarm->onAlarmTriggered();
    world.Step();
    EXPECT_EQ(e->PlayerTarget.get(), player);
    EXPECT_TRUE(player->isBeingChased);

    e->TakeDamage(5);
    EXPECT_TRUE(e->IsDead);
    EXPECT_FALSE(player->isBeingChased);
    // Death clears the player's chased flag but leaves the guard's own target in place.
    EXPECT_EQ(e->PlayerTarget.get(), player);
    EXPECT_FALSE(e->navMeshAgent->enabled());
    EXPECT_FALSE(capsule->enabled());
    // The cone's state is recorded instead of assumed; what matters is that a dead guard no longer
    // changes it.
    bool cone = e->VisionCone->activeFlag();
    e->TakeDamage(5);
    // This close, a living guard would capture the player within the second that follows.
    PutPlayer({0, 0, 0.1f});
    world.StepSeconds(1);
    EXPECT_EQ(e->VisionCone->activeFlag(), cone);
    EXPECT_FALSE(player->IsCaptured);
}

} // namespace
