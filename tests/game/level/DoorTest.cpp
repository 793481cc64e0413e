/*
 * Moves the player through keys and a door by calling their zone handlers, and checks that the
 * door opens once and costs one key.
 */
#include "PlayerFixture.h"

#include "game/level/Door.h"
#include "game/level/Key.h"

using namespace engine;

namespace {

// Adds nothing to Key, so it differs in type alone and shows that the door wants exactly a Key.
struct SpecialKey : Key {};

using DoorTest = PlayerFixture;

TEST_F(DoorTest, DoorUsesOneOfTwoKeys) {
    ShapeShifter* player = MakePlayer();
    auto* door = world.CreateObject("Door")->AddComponent<Door>();
    Key* k1 = world.CreateObject("Key1")->AddComponent<Key>();
    Key* k2 = world.CreateObject("Key2")->AddComponent<Key>();
    SpecialKey* odd = world.CreateObject("Odd")->AddComponent<SpecialKey>();
    world.Step();

    door->OnZoneEnter(*playerCollider); // no key yet: stays shut
    EXPECT_FALSE(door->isOpen);
    odd->OnZoneEnter(*playerCollider);
    door->OnZoneEnter(*playerCollider); // a kind of key that is not exactly a key
    EXPECT_FALSE(door->isOpen);

    k1->OnZoneEnter(*playerCollider);
    k2->OnZoneEnter(*playerCollider);
    EXPECT_FALSE(k1->sceneObject().activeFlag());
    ASSERT_EQ(player->Collectables().size(), 3u);

    player->IsCaptured = true;
    // The player holds usable keys here, so it is the capture alone that keeps the door shut.
    door->OnZoneEnter(*playerCollider);
    EXPECT_FALSE(door->isOpen);
    player->IsCaptured = false;
    door->OnZoneEnter(*playerCollider);
    EXPECT_TRUE(door->isOpen);
    EXPECT_TRUE(player->isDoorUnlocked);
    // Pick-up order was odd, k1, k2. The door passes over odd and takes k1, the first exact match,
    // leaving the others in order.
    EXPECT_EQ(player->Collectables(), (std::vector<Collectable*>{odd, k2}));
    door->OnZoneEnter(*playerCollider); // open for good: no second key used
    EXPECT_EQ(player->Collectables().size(), 2u);
}

} // namespace
