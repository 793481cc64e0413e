/*
 * Feeds contacts to a pressure plate by hand and counts the events it raises. A plate goes down
 * with the first object, stays down while any object remains, and comes up once when the last one
 * leaves. Guards are ignored, and an object destroyed on the plate must not hold it down.
 */
#include "LevelFixture.h"

#include "game/level/PresureTrigger.h"

using namespace engine;

namespace {

struct Plate {
    int pressed = 0, released = 0;
    void Press() { ++pressed; }
    void Release() { ++released; }
};

struct PlateTest : LevelFixture {
    PresureTrigger* plate = nullptr;
    Plate calls;
    void SetUp() override {
        Layers::SetName(LevelLayers::Enemy, "Enemy");
        plate = world.CreateObject("Plate")->AddComponent<PresureTrigger>();
        plate->OnPressed.AddListener(this, &calls.pressed, [this] { calls.Press(); });
        plate->OnReleased.AddListener(this, &calls.released, [this] { calls.Release(); });
        world.Step();
    }
};

TEST_F(PlateTest, TwoObjectsHoldItDownUntilBothLeave) {
    BoxCollider* a = Body("Player", LevelLayers::Player);
    BoxCollider* b = Body("Crate", 0);
    // Stay repeats while an object rests on the plate: six calls here must give one press and two
    // entries.
    for (int step = 0; step < 3; ++step) {
        plate->OnTriggerStay(*a);
        plate->OnTriggerStay(*b);
    }
    EXPECT_TRUE(plate->isSwitchPressed());
    EXPECT_EQ(calls.pressed, 1);
    EXPECT_EQ(plate->ObjectsInTrigger.size(), 2u);

    plate->OnTriggerExit(*a);
    EXPECT_TRUE(plate->isPressed);
    EXPECT_EQ(calls.released, 0);
    plate->OnTriggerExit(*b);
    EXPECT_FALSE(plate->isPressed);
    EXPECT_EQ(calls.released, 1);
    // An empty list is not enough: its storage must be given back too.
    EXPECT_EQ(plate->ObjectsInTrigger.capacity(), 0u);
}

TEST_F(PlateTest, AGuardChangesNothing) {
    BoxCollider* guard = Body("Guard", LevelLayers::Enemy);
    plate->OnTriggerStay(*guard);
    plate->OnTriggerExit(*guard);
    EXPECT_FALSE(plate->isPressed);
    EXPECT_EQ(calls.pressed + calls.released, 0);
    EXPECT_TRUE(plate->ObjectsInTrigger.empty());
}

TEST_F(PlateTest, AnObjectDestroyedOnThePlateReleasesIt) {
    BoxCollider* crate = Body("Crate", 0);
    plate->OnTriggerStay(*crate);
    // The crate goes without an exit call, so its entry is left behind and must not count when the
    // player leaves.
    Destroy(&crate->gameObject());
    world.Step();
    BoxCollider* player = Body("Player", LevelLayers::Player);
    plate->OnTriggerStay(*player);
    plate->OnTriggerExit(*player);
    EXPECT_FALSE(plate->isPressed);
    // One release for the whole sequence: the plate comes up when the player steps off, with no
    // extra release for the crate.
    EXPECT_EQ(calls.released, 1);
}

} // namespace
