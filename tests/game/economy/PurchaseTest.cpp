/*
 * Checks the price and coin rules of a purchase, and the counter that displays the coin total. The
 * purchase tests load a single move speed entry and compare its price, label colour, stored keys
 * and raised events around each attempt to buy. The counter tests check the number format by
 * itself, then load a small panel and follow its label and pulse through time. World time is
 * stepped where a component's start or an animation matters; price, coins and their events change
 * inside the call itself.
 */
#include "EconomyFixture.h"
#include "game/economy/CoinCounter.h"

#include <limits>

using namespace economy_test;

namespace {

using PurchaseTest = EconomyFixture;

TEST_F(PurchaseTest, CostRisesByTheMultiplierRoundedHalfToEven) {
    struct Case {
        float multiplier;
        std::vector<int> costs;
    };
    // Each price is computed from the previous rounded one. With 1.5 the steps are 15, then 22.5
    // to 22, 33, then 49.5 to 50: halves go to the even number. With 1.04, 10.4 rounds back to 10
    // and the price never moves; a multiplier of 0 leaves it at 10 as well.
    for (const Case& c : {Case{1.5f, {10, 15, 22, 33, 50, 75, 112, 168, 252}},
                          Case{1.25f, {10, 12, 15, 19, 24, 30, 38, 48, 60}}, Case{1.04f, {10, 10, 10, 10}},
                          Case{1.0f, {10, 10, 10}}, Case{0.0f, {10, 10}}}) {
        // The store outlives each load, so what the previous multiplier left behind has to go, or
        // the entry would not start at 10 again.
        store.DeleteKey("upgrd_MoveSpeed_Cost");
        store.DeleteKey("upgrd_MoveSpeed");
        config->skillUpgradeData.UpgradeCostMultiplier = c.multiplier;
        StorageManager::SetTotalCoins(100000);
        // A hundred attempts keep the purchases below, eight at most, from finishing the entry.
        Load(json::array({Entry("upgrd_CharacterMoveSpeed", "move", 100)}));
        UpgradePurchasingHandler* entry = EntryOf("move");
        std::vector<int> seen{entry->currentCost()};
        for (std::size_t i = 1; i < c.costs.size(); ++i) {
            // Purchase itself does not wait for the fill animation, so these calls can follow each
            // other without stepping the world.
            entry->Purchase();
            seen.push_back(entry->currentCost());
            EXPECT_EQ(store.GetInt("upgrd_MoveSpeed_Cost", -1), entry->currentCost());
        }
        EXPECT_EQ(seen, c.costs) << c.multiplier;
        EXPECT_EQ(TextOf("move_cost"), std::to_string(c.costs.back()));
    }
}

TEST_F(PurchaseTest, PurchaseWithOneCoinTooFewChangesNothingAndExactlyEnoughSucceeds) {
    StorageManager::SetTotalCoins(9);
    Load(json::array({Entry("upgrd_CharacterMoveSpeed", "move", 3)}));
    UpgradePurchasingHandler* entry = EntryOf("move");
    EXPECT_EQ(Get<engine::Text>("move_cost")->color, engine::Color::red());
    EXPECT_TRUE(Get<engine::Button>("move_buy")->interactable); // usable whatever the coins

    EventLog events;
    engine::LogCapture log;
    Get<engine::Button>("move_buy")->onClick.Invoke();
    EXPECT_EQ(log.Count("Insufficient coins for purchase!"), 1);
    EXPECT_EQ(CurrencyManager::totalCoins(), 9);
    EXPECT_FALSE(store.HasKey("upgrd_MoveSpeed_Cost"));
    EXPECT_EQ(StorageManager::GetUpgradeLevel(upgrd_MoveSpeed), 0);
    EXPECT_TRUE(events.lines.empty());

    StorageManager::SetTotalCoins(10);
    CurrencyManager::AddCoins(0); // the label follows the total
    EXPECT_EQ(Get<engine::Text>("move_cost")->color, engine::Color::green());
    // Drops whatever AddCoins(0) logged, leaving the purchase alone in the list.
    events.lines.clear();
    entry->Purchase();
    EXPECT_EQ(CurrencyManager::totalCoins(), 0);
    // No completion line follows, as this is the first of three attempts.
    EXPECT_EQ(events.lines, std::vector<std::string>{"spent 10"});
    EXPECT_EQ(store.GetInt("upgrd_MoveSpeed_Cost"), 15);
    EXPECT_EQ(TextOf("move_cost"), "15");
    EXPECT_EQ(Get<engine::Text>("move_cost")->color, engine::Color::red());
    EXPECT_EQ(StorageManager::GetUpgradeLevel(upgrd_MoveSpeed), 1);
    EXPECT_EQ(log.Count("upgrd_MoveSpeed purchased!"), 1);
}

TEST_F(PurchaseTest, CoinCounterFormatShortFormsWithOneDecimal) {
    struct Case {
        int amount;
        const char* text;
    };
    // The unit is picked before rounding, so 999999 stays in thousands and reads 1000.0K, while
    // 1000000 becomes 1.0M. Amounts below 1000 are written as they are, the negative one included.
    for (auto c : {Case{-50, "-50"}, Case{0, "0"}, Case{999, "999"}, Case{1000, "1.0K"}, Case{1500, "1.5K"},
                   Case{12345, "12.3K"}, Case{999999, "1000.0K"}, Case{1000000, "1.0M"},
                   Case{2500000, "2.5M"}, Case{999999999, "1000.0M"}, Case{1000000000, "1.0B"},
                   Case{std::numeric_limits<int>::max(), "2.1B"}})
        EXPECT_EQ(CoinCounter::FormatCurrency(c.amount), c.text) << c.amount;
}

// The counter and its label share one object, tied together by the id "coins"; the pulse is
// measured on the parent panel.
json Counter(bool animate) {
    return {{"name", "CoinPanel"},
            {"children", json::array({{{"name", "Coins"},
                                       {"id", "coins"},
                                       {"components", json::array({{{"type", "Text"}},
                                                                   {{"type", "CoinCounter"},
                                                                    {"coinText", "coins"},
                                                                    {"Animate", animate}}})}}})}};
}

TEST_F(PurchaseTest, CoinCounterShowsTheTotalAndPulsesOnlyWhenAnimated) {
    for (bool animate : {false, true}) {
        StorageManager::SetTotalCoins(1500);
        Load(json::array({Counter(animate)}));
        engine::Transform& panel = Obj("CoinPanel")->transform();
        world.Step(); // start
        EXPECT_EQ(TextOf("Coins"), "1.5K");
        world.StepSeconds(0.1f);
        EXPECT_EQ(panel.localScale() != engine::Vector3::one(), animate) << animate;
        world.StepSeconds(0.3f);
        EXPECT_EQ(panel.localScale(), engine::Vector3::one());
        // The label changes inside this call, with no frame before the check.
        CurrencyManager::AddCoins(-700);
        EXPECT_EQ(TextOf("Coins"), "800");
    }
}

TEST_F(PurchaseTest, HiddenCoinCounterStopsItsPulseWhereItIsAndStopsListening) {
    StorageManager::SetTotalCoins(5);
    Load(json::array({Counter(true)}));
    world.Step();
    world.StepSeconds(0.06f);
    // Only the child with the counter is hidden. The panel stays active, so a pulse still running
    // would go on changing its scale.
    Obj("Coins")->SetActive(false);
    engine::Vector3 held = Obj("CoinPanel")->transform().localScale();
    world.StepSeconds(0.5f);
    EXPECT_EQ(Obj("CoinPanel")->transform().localScale(), held);
    CurrencyManager::AddCoins(10);
    // The total is 15 by now, yet the hidden label keeps its old text.
    EXPECT_EQ(TextOf("Coins"), "5");
}

} // namespace
