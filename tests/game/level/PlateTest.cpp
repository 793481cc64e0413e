/*
 * Tests a pressure plate by handing it stay and exit contacts directly. The plate lists the
 * objects standing on it, fires OnPressed when the first arrives and OnReleased when the last has
 * gone, and ignores bodies on the enemy layer. The fixture's listeners count both events.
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
        Layers::SetName(eLayers::Enemy, "Enemy");
        plate = world.CreateObject("Plate")->AddComponent<PresureTrigger>();
        plate->OnPressed.AddListener(this, &calls.pressed, [this] { calls.Press(); });
        plate->OnReleased.AddListener(this, &calls.released, [this] { calls.Release(); });
        world.Step();
    }
};

TEST_F(PlateTest, TwoObjectsHoldItDownUntilBothLeave) {
    BoxCollider* a = Body("Player", eLayers::Player);
    BoxCollider* b = Body("Crate", 0);
    // Stay contacts repeat for as long as an object rests there. Three rounds must still give one
    // press and one entry per object.
    for (int step = 0; step < 3; ++step) {
        plate->OnZoneStay(*a);
        plate->OnZoneStay(*b);
    }
    EXPECT_TRUE(plate->isSwitchPressed());
    EXPECT_EQ(calls.pressed, 1);
    EXPECT_EQ(plate->ObjectsInTrigger.size(), 2u);

    plate->OnZoneExit(*a);
    EXPECT_TRUE(plate->isPressed);
    EXPECT_EQ(calls.released, 0);
    plate->OnZoneExit(*b);
    EXPECT_FALSE(plate->isPressed);
    EXPECT_EQ(calls.released, 1);
    // A capacity of zero shows that the list gives back its storage on release, which clearing
    // alone would not do.
    EXPECT_EQ(plate->ObjectsInTrigger.capacity(), 0u);
}

TEST_F(PlateTest, AGuardChangesNothing) {
    BoxCollider* guard = Body("Guard", eLayers::Enemy);
    plate->OnZoneStay(*guard);
    plate->OnZoneExit(*guard);
    EXPECT_FALSE(plate->isPressed);
    EXPECT_EQ(calls.pressed + calls.released, 0);
    EXPECT_TRUE(plate->ObjectsInTrigger.empty());
}

TEST_F(PlateTest, AnObjectDestroyedOnThePlateReleasesIt) {
    BoxCollider* crate = Body("Crate", 0);
    plate->OnZoneStay(*crate);
    Destroy(&crate->sceneObject());
    world.Step();
    BoxCollider* player = Body("Player", eLayers::Player);
    // The destroyed crate sent no exit, so the plate is still pressed and this contact fires no
    // second press. The player's exit then has to discard the crate's dead entry for the plate to
    // release.
    plate->OnZoneStay(*player);
    plate->OnZoneExit(*player);
    EXPECT_FALSE(plate->isPressed);
    EXPECT_EQ(calls.released, 1);
}

} // namespace
