/*
 * Tests the disguise, the capture and the attack poses of ShapeShifter on the scene that PlayerRig
 * builds. Most tests skip the physics and hand the zone's collider straight to OnZoneStay or
 * OnZoneExit; the first one moves a real trigger over the player. The usual path is a first Step,
 * then Disguise, which lights the props and taps one, then frames of a chosen length that run the
 * timer down. Events heard by the fixture's Listener and flags on the scene objects give the
 * result.
 */
#include "PlayerRig.h"

#include "engine/media/AudioSystem.h"
#include "engine/media/RecordingAudioBackend.h"
#include "game/audio/SoundManager.h"
#include "game/player/WeaponLink.h"

namespace {

using namespace rig;

// Counts the physics steps.
class StepCounter : public Behaviour {
public:
    int steps = 0;

protected:
    void OnFixedStep() override { ++steps; }
};

// Adds a trigger zone and a Listener to the rig. Being a member of the derived class, the Listener
// is destroyed before the rig's world.
class ShapeShifterTest : public PlayerRig {
protected:
    ShapeShifterTest() {
        zone = world.CreateObject("Zone");
        // The shape-shifter reacts to zones by their layer. With this layer its events are heard,
        // and a test that sets layer 0 hears none.
        zone->SetLayer(10);
        zoneCollider = zone->AddComponent<BoxCollider>();
        zoneCollider->isTrigger = true;
        zone->transform().SetLocalScale({4, 2, 4});
        zone->transform().SetPosition({20, 0, 0}); // away from the player until a test moves it
    }
    // A physics step inside the zone, without moving anything.
    void StayInZone() { shifter->OnZoneStay(*zoneCollider); }
    // Goes through the same steps as a player: the zone lights the props, then the lit prop is
    // tapped. The prop must have had a first frame, and the player must not be disguised or
    // captured. The ASSERT leaves only this helper, so after a failed highlight the calling test
    // still runs on.
    void Disguise(CloneableObject* prop) {
        StayInZone();
        ASSERT_TRUE(prop->isHighlighted);
        Tap(&prop->sceneObject());
    }

    SceneObject* zone;
    BoxCollider* zoneCollider;
    Listener events;
};

TEST_F(ShapeShifterTest, StandingInAZoneRaisesTheEnterEventEveryPhysicsStep) {
    // Kinematic, so the physics does not move the player and only the zone's position decides the
    // overlap.
    player->AddComponent<Rigidbody>()->isKinematic = true;
    player->AddComponent<BoxCollider>();
    auto* counter = player->AddComponent<StepCounter>();
    CloneableObject* prop = Prop("Crate", {8, 0, 8});
    world.Step();
    zone->transform().SetPosition(Vector3::zero());
    world.Step(0.02f);
    world.Step(0.02f);
    // The number of steps taken so far is not fixed, so the checks below compare differences from
    // this point on.
    int before = events.Count("entered");
    EXPECT_GE(before, 1);
    EXPECT_TRUE(shifter->isInTransformationZone);
    EXPECT_TRUE(prop->isHighlighted); // lit wherever it stands
    int stepsBefore = counter->steps;
    // How many steps fit in the frame depends on the time left over from earlier frames. The test
    // therefore asks for at least 3 and then for exactly one event per counted step.
    world.Step(0.07f); // several physics steps in one frame
    EXPECT_GE(counter->steps - stepsBefore, 3);
    EXPECT_EQ(events.Count("entered") - before, counter->steps - stepsBefore);

    zone->transform().SetPosition({20, 0, 0});
    world.Step(0.02f);
    // Leaving is reported once, unlike staying, and it also puts out the highlight and disables
    // the outline.
    EXPECT_EQ(events.Count("exited"), 1);
    EXPECT_FALSE(shifter->isInTransformationZone);
    EXPECT_FALSE(prop->isHighlighted);
    EXPECT_FALSE(prop->outline->enabled());
}

TEST_F(ShapeShifterTest, OtherLayersAndCaptureKeepTheZoneEventsQuiet) {
    world.Step();
    // On another layer both the stay and the exit must pass unheard, so the list is still empty
    // when the capture part begins.
    zone->SetLayer(0);
    StayInZone();
    shifter->OnZoneExit(*zoneCollider);
    zone->SetLayer(10);
    // Sets the flag alone. Calling Capture would also end the level and raise its own event, which
    // would spoil the check for an empty list.
    shifter->IsCaptured = true;
    StayInZone();
    EXPECT_TRUE(events.heard.empty());
    shifter->OnZoneExit(*zoneCollider); // capture does not block leaving
    EXPECT_EQ(events.heard, std::vector<std::string>{"exited"});
}

TEST_F(ShapeShifterTest, ADisguiseEndsOneFrameAfterItsDurationWithTheTimerFalling) {
    CloneableObject* prop = Prop("Crate", {3, 0, 3});
    world.Step();
    // Set after the first step. A quarter of a second is exact in binary, so the fill values can
    // be compared with == and no tolerance.
    world.SetFrameLength(0.25f); // 1 s of disguise: four frame times
    Disguise(prop);              // frame 0: the tap, and the first frame time taken off
    EXPECT_EQ(events.Count("shifted"), 1);
    EXPECT_FALSE(prop->isHighlighted); // the disguise start unlit the props
    // The tap's own frame has already taken 0.25 s off the 1 s, so the first fill is 0.75. The
    // next three frames give 0.5, 0.25 and 0.
    std::vector<float> fills{timer->fillAmount()};
    for (int frame = 1; frame <= 3; ++frame) {
        world.Step();
        // Still true in frame 3, where the timer reaches 0. The end is noticed at the next frame,
        // before more time is taken off.
        EXPECT_TRUE(shifter->isShapeShifted) << frame;
        fills.push_back(timer->fillAmount());
    }
    EXPECT_EQ(fills, (std::vector<float>{0.75f, 0.5f, 0.25f, 0}));
    EXPECT_FALSE(body->activeFlag());
    EXPECT_TRUE(disguise->activeFlag());
    world.Step(); // frame 4 finds no time left
    EXPECT_FALSE(shifter->isShapeShifted);
    EXPECT_EQ(events.Count("ended"), 1);
    EXPECT_TRUE(body->activeFlag());
    EXPECT_FALSE(disguise->activeFlag());
    EXPECT_FALSE(timer->sceneObject().parent()->activeFlag());
    // The copy is gone as well as hidden, so the next disguise starts with an empty parent.
    EXPECT_EQ(disguise->transform().childCount(), 0);
    // Ending a disguise does not light the props by itself; that takes another stay call.
    StayInZone(); // the props light up again on the next step in a zone
    EXPECT_TRUE(prop->isHighlighted);
}

TEST_F(ShapeShifterTest, TheTimerLiesFlatWhateverWayTheCharacterTurns) {
    player->transform().SetEulerAngles({0, 130, 0});
    world.Step();
    ExpectNear(timer->transform().forward(), Vector3::down());
    player->transform().SetEulerAngles({60, 10, 0}); // even tipped over
    world.Step();
    ExpectNear(timer->transform().forward(), Vector3::down());
    // Without the lock the image keeps its rotation relative to the player. Going from a tip of 60
    // degrees back to level swings its forward vector by about 1 unit away from down, well above
    // the 0.5 asked for.
    shifter->LockTimerImageRotation = false;
    player->transform().SetEulerAngles({0, 10, 0});
    world.Step();
    EXPECT_GT(Vector3::Distance(timer->transform().forward(), Vector3::down()), 0.5f);
}

TEST_F(ShapeShifterTest, TheCopyStandsAtThePropsHeightFacingTheCharactersWayWithoutBeingAProp) {
    // Position, turn and scale all differ between the prop and the player, so each check below
    // shows which of the two the copy took its value from.
    CloneableObject* prop = Prop("Lamp", {3, 0.7f, 2});
    prop->transform().SetEulerAngles({0, 30, 0});
    prop->transform().SetLocalScale({2, 2, 2});
    player->transform().SetPosition({1, 0, -1});
    player->transform().SetEulerAngles({0, 90, 0});
    world.Step();
    Disguise(prop);

    // An ASSERT, because GetChild(0) below needs the copy to be there.
    ASSERT_EQ(disguise->transform().childCount(), 1);
    SceneObject& copy = disguise->transform().GetChild(0)->sceneObject();
    // The x and z come from the player at (1, 0, -1) and the height 0.7 from the prop.
    ExpectNear(copy.transform().position(), {1, 0.7f, -1});
    ExpectNear(copy.transform().forward(), player->transform().forward());
    // The prop's scale of 2 is not carried over to the copy.
    ExpectNear(copy.transform().localScale(), Vector3::one());
    EXPECT_EQ(copy.GetComponent<CloneableObject>(), nullptr);
    EXPECT_EQ(copy.GetComponent<Rigidbody>(), nullptr);
    EXPECT_NE(copy.GetComponent<BoxCollider>(), nullptr); // the rest of the prop stays
    // The original is untouched.
    ExpectNear(prop->transform().position(), {3, 0.7f, 2});
    ASSERT_EQ(world.system<AudioSystem>().recorder()->played().size(), 1u);
    EXPECT_EQ(world.system<AudioSystem>().recorder()->played()[0].clip, "ShiftSound");
}

TEST_F(ShapeShifterTest, ATapWhileDisguisedAndLeavingTheZoneDoNothing) {
    CloneableObject* a = Prop("A", {3, 0, 3});
    CloneableObject* b = Prop("B", {-3, 0, 3});
    world.Step();
    Disguise(a);
    // Starting the disguise put out every highlight. Lighting this prop by hand makes sure the tap
    // is refused because of the disguise and not because the prop is dark.
    b->HighlightObject();
    Tap(&b->sceneObject());
    EXPECT_EQ(events.Count("shifted"), 1);
    StayInZone(); // ignored while disguised
    shifter->OnZoneExit(*zoneCollider);
    // The one event comes from the stay inside Disguise. The later stay and exit add nothing, and
    // the zone flag keeps the value it had when the disguise began.
    EXPECT_EQ(events.Count("entered"), 1);
    EXPECT_EQ(events.Count("exited"), 0);
    EXPECT_TRUE(shifter->isInTransformationZone);
}

// Guards that let the player go when another guard captures it.
struct Guard {
    // Not owned. The log has to be declared before the guards so that it outlives them.
    std::vector<std::string>* log;
    std::string name;
    Guard(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {
        ShapeShifter::OnPlayerCaptured.Subscribe(this, &Guard::OnPlayerCaptured);
    }
    // Also runs for a guard that has already unsubscribed during the capture, so taking off a
    // missing subscription has to do nothing.
    ~Guard() { ShapeShifter::OnPlayerCaptured.Unsubscribe(this, &Guard::OnPlayerCaptured); }
    void OnPlayerCaptured() { log->push_back(name + " lets go"); }
};

TEST_F(ShapeShifterTest, TheCapturingGuardRunsItsCallbackBeforeTheOthersHearTheCapture) {
    world.Step();
    std::vector<std::string> log;
    // The catcher subscribes first and would be the first to let go if its callback did not take
    // it off the event.
    Guard catcher(&log, "catcher"), other(&log, "other");
    shifter->Capture([&] {
        log.emplace_back("lock");
        // Works because the callback runs before the event is raised. In the opposite order the
        // catcher would release the player it has just caught.
        ShapeShifter::OnPlayerCaptured.Unsubscribe(&catcher, &Guard::OnPlayerCaptured);
    });
    EXPECT_EQ(log, (std::vector<std::string>{"lock", "other lets go"}));
    EXPECT_TRUE(shifter->IsCaptured);
    EXPECT_TRUE(prison->activeFlag());
    EXPECT_FALSE(stick->sceneObject().activeFlag());
    EXPECT_TRUE(flow->GameEnded());
    // The failed pose is visible only after the animator has had a frame.
    world.Step();
    EXPECT_EQ(State(), "Fail");

    shifter->Capture([&] { log.emplace_back("lock again"); }); // a second capture does nothing
    EXPECT_EQ(log.size(), 2u);
    // The fixture's Listener confirms that the refused capture raised no second event.
    EXPECT_EQ(events.Count("captured"), 1);
}

TEST_F(ShapeShifterTest, CaptureWhileDisguisedFailsTheLevelAndTheDisguiseRunsOut) {
    CloneableObject* prop = Prop("Crate", {3, 0, 3});
    world.Step();
    world.SetFrameLength(0.25f);
    Disguise(prop);
    // The callback is optional, and an empty one is accepted.
    shifter->Capture(nullptr);
    EXPECT_TRUE(prison->activeFlag());
    EXPECT_TRUE(flow->GameEnded());
    EXPECT_TRUE(shifter->isShapeShifted);
    // The tap's frame left 0.75 s. Three frames bring the timer to 0 and the fourth ends the
    // disguise, so the countdown goes on although the level is over.
    world.StepFrames(4);
    EXPECT_FALSE(shifter->isShapeShifted);
    EXPECT_TRUE(body->activeFlag());
    EXPECT_TRUE(shifter->IsCaptured);
}

TEST_F(ShapeShifterTest, ACaptureAfterTheLevelEndedDoesNothing) {
    world.Step();
    // Ends the level without the shape-shifter, so a refusal can only come from the state of the
    // flow.
    flow->LevelFailed();
    ASSERT_TRUE(flow->GameEnded());
    shifter->Capture(nullptr);
    EXPECT_FALSE(shifter->IsCaptured);
    EXPECT_FALSE(prison->activeFlag());
    EXPECT_EQ(events.Count("captured"), 0);
}

TEST_F(ShapeShifterTest, TheVictoryPosePlaysWhenTheLevelIsComplete) {
    world.Step();
    shifter->onLevelComplete();
    world.Step();
    EXPECT_EQ(State(), "Victory Idle");
}

TEST_F(ShapeShifterTest, AttackAnimationIsRefusedOnceCaptured) {
    world.Step();
    shifter->PlayAttackAnimation();
    world.Step();
    EXPECT_EQ(State(), "Attack");
    shifter->Capture(nullptr);
    world.Step();
    // The capture left the animator in Fail, which no trigger can leave. Going back to Idle by
    // hand restores the state from which an attack could start, so staying there proves the
    // refusal.
    animator->Play("Idle", 0);
    world.Step();
    shifter->PlayAttackAnimation();
    // Two frames leave time for a trigger to show its effect, had one been set.
    world.StepFrames(2);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(ShapeShifterTest, CollectablesAreHeldOnceAndOnlyAHeldOneUnlocksADoor) {
    world.Step();
    // Only their identity matters here.
    int a = 0, b = 0;
    // The pointers are compared but must not be dereferenced, since they point at plain ints. Two
    // separate variables give two different identities.
    class Collectable* keyA = reinterpret_cast<class Collectable*>(&a);
    class Collectable* keyB = reinterpret_cast<class Collectable*>(&b);
    shifter->Collect(keyA);
    shifter->Collect(keyA);
    EXPECT_EQ(shifter->Collectables().size(), 1u);
    // Removing something that is not held must not open the door.
    shifter->RemoveFromCollections(keyB);
    EXPECT_FALSE(shifter->isDoorUnlocked);
    shifter->RemoveFromCollections(keyA);
    EXPECT_TRUE(shifter->isDoorUnlocked);
    EXPECT_TRUE(shifter->Collectables().empty());
}

// A weapon in the hand that reports the pose of its class.
class TestWeapon : public Behaviour, public IWeapon {
public:
    // Tests write this between attacks, so the shape-shifter has to ask for the pose each time it
    // enters attack mode.
    Pose pose = Pose::Melee;
    Pose AttackPose() const override { return pose; }
};

// Empty on purpose: the test looks only at whether the component is enabled.
class TestFaceEnemy : public Behaviour, public IFaceEnemy {};

TEST_F(ShapeShifterTest, AttackModeSetsAndClearsTheFlagOfTheWeaponsPose) {
    // Placed on a child of the player, as the weapon is looked up below the player and not
    // assigned.
    auto* weapon = world.CreateObject("Hand", player)->AddComponent<TestWeapon>();
    world.Step();
    struct Case {
        IWeapon::Pose pose;
        const char* flag;
    };
    // None is listed with the throwing flag, so a weapon without a pose of its own attacks as a
    // throwing one. Each round ends by leaving attack mode, so no flag carries over into the next.
    for (Case c : {Case{IWeapon::Pose::Gun, "Gun"}, Case{IWeapon::Pose::Throwing, "ThrowWeapon"},
                   Case{IWeapon::Pose::None, "ThrowWeapon"}, Case{IWeapon::Pose::Melee, "meleeWeapon"}}) {
        weapon->pose = c.pose;
        shifter->EnterAttackMode();
        EXPECT_TRUE(animator->GetBool(c.flag)) << c.flag;
        EXPECT_EQ(shifter->weapon(), weapon);
        shifter->ExitAttackMode();
        EXPECT_FALSE(animator->GetBool(c.flag)) << c.flag;
    }
}

TEST_F(ShapeShifterTest, APropsWeaponAndGuardFinderOnCreateOnlyOnTheCopy) {
    // The disguise copies components through the registry, so these test types must be known to it
    // before the prop is tapped.
    TypeRegistry::instance().Add<TestWeapon>("TestWeapon");
    TypeRegistry::instance().Add<TestFaceEnemy>("TestFaceEnemy");
    CloneableObject* prop = Prop("Turret", {3, 0, 3});
    SceneObject* gun = world.CreateObject("Gun", &prop->sceneObject());
    auto* weapon = gun->AddComponent<TestWeapon>();
    auto* finder = gun->AddComponent<TestFaceEnemy>();
    // Both start disabled on the prop, so finding them enabled on the copy shows that the disguise
    // switched them on.
    weapon->SetEnabled(false);
    finder->SetEnabled(false);
    world.Step();
    Disguise(prop);
    SceneObject& copy = disguise->transform().GetChild(0)->sceneObject();
    EXPECT_TRUE(copy.GetComponentInChildren<TestWeapon>()->enabled());
    EXPECT_TRUE(copy.GetComponentInChildren<TestFaceEnemy>()->enabled());
    EXPECT_FALSE(weapon->enabled());
    EXPECT_FALSE(finder->enabled());
}

} // namespace
