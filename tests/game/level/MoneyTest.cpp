#include "LevelFixture.h"

#include "game/economy/CurrencyManager.h"
#include "game/level/Coin.h"
#include "game/level/MoneyCollection.h"

using namespace engine;

namespace {

using MoneyTest = LevelFixture;

TEST_F(MoneyTest, ExcludedMoneyPaysButDoesNotCount) {
    auto* collection = world.CreateObject("Money")->AddComponent<MoneyCollection>();
    int allCollected = 0;
    hub->OnAllMoneyCollected.Subscribe(this, &allCollected, [&] { ++allCollected; });
    Coin* counted = world.CreateObject("Coin")->AddComponent<Coin>();
    Coin* excluded = world.CreateObject("Bonus")->AddComponent<Coin>();
    excluded->ExcludeFromTotalCoins = true;
    excluded->pointValue = 7;
    BoxCollider* playerCollider = Body("Player", eLayers::Player);
    world.Step();
    hub->OnMoneySpawned.Raise(counted); // a second announcement keeps one entry
    ASSERT_EQ(collection->coins.size(), 1u);

    int before = CurrencyManager::totalCoins();
    excluded->OnZoneEnter(*playerCollider);
    EXPECT_EQ(CurrencyManager::totalCoins(), before + 7);
    EXPECT_EQ(collection->coins.size(), 1u);
    EXPECT_EQ(allCollected, 0);

    counted->OnZoneEnter(*Body("Crate", 0)); // not the player
    EXPECT_EQ(collection->coins.size(), 1u);
    counted->OnZoneEnter(*playerCollider);
    EXPECT_TRUE(collection->coins.empty());
    EXPECT_EQ(allCollected, 1);
    world.Step();
    EXPECT_EQ(world.Find("Coin"), nullptr);
    EXPECT_EQ(world.Find("Bonus"), nullptr);
}

} // namespace
