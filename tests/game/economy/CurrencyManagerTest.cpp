/*
 * Checks how the coin total is raised, spent and announced. The fixture binds a store of its own
 * that holds the total, and records each announcement as an amount with true for added or false
 * for spent; the tests call CurrencyManager and compare the total with these records.
 */
#include "game/economy/CurrencyManager.h"
#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "game/progress/StorageManager.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct CurrencyManagerTest : ::testing::Test {
    void SetUp() override {
        engine::Preferences::Bind(&store);
        // The fixture and the address of tag together identify the subscription, since a lambda
        // cannot be compared. TearDown has to pass the same pair.
        CurrencyManager::OnTotalCoinsChanged.Subscribe(
            this, &tag, [this](int amount, bool added) { events.emplace_back(amount, added); });
    }
    void TearDown() override {
        // The event is static and outlives the fixture, whose list the lambda writes to, so the
        // subscription must end here.
        CurrencyManager::OnTotalCoinsChanged.Unsubscribe(this, &tag);
        engine::Preferences::Bind(nullptr);
    }
    engine::PreferenceStore store;
    std::vector<std::pair<int, bool>> events;
    char tag = 0;
};

TEST_F(CurrencyManagerTest, AddAndSpendStoreTheTotalAndAnnounceTheAmount) {
    CurrencyManager::AddCoins(5);
    CurrencyManager::AddCoins(20);
    CurrencyManager::Purchase(15);
    EXPECT_EQ(CurrencyManager::totalCoins(), 10);
    EXPECT_EQ(store.GetInt("TotalCoins"), 10);
    EXPECT_EQ(events, (std::vector<std::pair<int, bool>>{{5, true}, {20, true}, {15, false}}));
    CurrencyManager::AddCoins(0); // a wheel that pays nothing still announces it
    EXPECT_EQ(events.back(), std::make_pair(0, true));
}

TEST_F(CurrencyManagerTest, PurchaseWithExactlyEnoughSucceedsAndOneShortIsRefused) {
    // Setting the total directly announces nothing, so the empty list below speaks for the refused
    // purchase.
    StorageManager::SetTotalCoins(14);
    engine::LogCapture log;
    EXPECT_FALSE(CurrencyManager::CanPurchase(15));
    CurrencyManager::Purchase(15);
    EXPECT_EQ(log.Count("Insufficient coins for purchase!"), 1);
    EXPECT_EQ(CurrencyManager::totalCoins(), 14);
    EXPECT_TRUE(events.empty());

    StorageManager::SetTotalCoins(15);
    EXPECT_TRUE(CurrencyManager::CanPurchase(15));
    CurrencyManager::Purchase(15);
    EXPECT_EQ(CurrencyManager::totalCoins(), 0);
    EXPECT_EQ(events, (std::vector<std::pair<int, bool>>{{15, false}}));
}

TEST_F(CurrencyManagerTest, TotalNearTheIntLimitDoesNotWrapIntoDebt) {
    // 50 below the limit plus 100 does not fit in an int, so the total has to stop at the limit.
    StorageManager::SetTotalCoins(std::numeric_limits<int>::max() - 50);
    CurrencyManager::AddCoins(100);
    EXPECT_EQ(CurrencyManager::totalCoins(), std::numeric_limits<int>::max());
}

} // namespace
