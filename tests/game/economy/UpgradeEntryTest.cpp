/*
 * Follows upgrade entries from activation to their end: what they display, what a purchase changes
 * at once and what waits for the fill animation. A purchase pays, stores the new level and applies
 * the new value immediately; about half a second later the fill completes, and the button becomes
 * usable again, the next phase opens or the entry closes. Levels, phases and costs are kept in
 * storage, so an entry that is activated again picks up what was bought meanwhile, even through
 * another entry for the same skill. Weapon power adds phases, each with a weapon object of its
 * own.
 */
#include "EconomyFixture.h"
#include "game/economy/upgrd_WeaponPower.h"

using namespace economy_test;

namespace {

// Weapon power that also counts its phase hook.
class CountingWeaponPower : public upgrd_WeaponPower {
public:
    // The phases passed to the hook, in call order; a test clears the list to look at a single
    // purchase.
    std::vector<int> evaluated;
    void OnUpgradePhaseEvaluated(int phase) override {
        evaluated.push_back(phase);
        // Passing the call on keeps the entry's own reaction to the phase, so the tests still see
        // the behaviour of the base class.
        upgrd_WeaponPower::OnUpgradePhaseEvaluated(phase);
    }
};

json Weapon(int attempts) {
    json w =
        Entry("CountingWeaponPower", "power", attempts,
              {{"FirstWeapon", "w0"}, {"SecondWeapon", "w1"}, {"ThirdWeapon", "w2"}, {"FourthWeapon", "w3"}});
    // The ids match the four weapon fields above, and the index goes with the phase: w0 is shown
    // in phase 0, w3 in phase 3.
    for (int i = 0; i < 4; ++i)
        w["children"].push_back({{"name", std::string("w").append(std::to_string(i))},
                                 {"id", std::string("w").append(std::to_string(i))}});
    return w;
}

struct UpgradeEntryTest : EconomyFixture {
    void SetUp() override {
        // Has to come first, because the coins set below are written through the store binding it
        // makes.
        EconomyFixture::SetUp();
        // Makes the counting class loadable under the type name that Weapon writes, so it is
        // needed before the first load.
        engine::TypeRegistry::instance().Add<CountingWeaponPower>("CountingWeaponPower");
        StorageManager::SetTotalCoins(100000);
    }
    float Fill(const std::string& id) { return Get<engine::Image>(id + "_fill")->fillAmount(); }
    bool Usable(const std::string& id) { return Get<engine::Button>(id + "_buy")->interactable; }
    // Reads each weapon's own flag, so the result does not depend on the entry being active.
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        for (int i = 0; i < 4; ++i)
            if (Obj(std::string("w").append(std::to_string(i)))->activeFlag())
                out.push_back(std::string("w").append(std::to_string(i)));
        return out;
    }
};

TEST_F(UpgradeEntryTest, FreshEntryShowsLevelZeroAnEmptyFillAndAUsableButton) {
    // Replaces the coins from the set-up: the button has to be usable even with none.
    StorageManager::SetTotalCoins(0);
    Load(json::array({Entry("upgrd_ShapeShiftDuration", "shift", 4)}));
    EXPECT_EQ(TextOf("shift_level"), "Level 0");
    EXPECT_EQ(TextOf("shift_value"), "Level 0");
    EXPECT_EQ(TextOf("shift_name"), "shift");
    EXPECT_EQ(TextOf("shift_cost"), "10");
    EXPECT_EQ(Fill("shift"), 0);
    EXPECT_TRUE(Usable("shift"));
}

TEST_F(UpgradeEntryTest, PurchasesFollowTheCurveAndTheLastOneClosesTheEntryAfterTheFill) {
    Load(json::array({Entry("upgrd_CharacterMoveSpeed", "move", 5)}));
    UpgradePurchasingHandler* entry = EntryOf("move");
    engine::LogCapture log;
    std::vector<float> values;
    // Level k of 5 gives 3 + 3 * k / 5, so the speeds run 3.6, 4.2, 4.8 and 5.4 while the fill
    // goes from 0.2 to 0.8. The prices paid are 10, 15, 22 and 33, which leaves 50 for the last
    // purchase.
    for (int k = 1; k <= 4; ++k) {
        Get<engine::Button>("move_buy")->onClick.Invoke();
        EXPECT_FALSE(Usable("move")) << "unusable until the fill has run";
        world.StepSeconds(0.52f);
        EXPECT_FLOAT_EQ(Fill("move"), k / 5.0f);
        EXPECT_TRUE(Usable("move"));
        values.push_back(config->PlayerData.moveSpeed.Value());
        EXPECT_FLOAT_EQ(store.GetFloat("MoveSpeed_value"), values.back());
    }
    EXPECT_EQ(log.Count("skill level : 1/5 value : 3.6"), 1);
    // Each purchase asks for the upgrade sound (this scene has no sound manager to play it).
    EXPECT_EQ(log.Count("SoundManager: no sound manager in the scene; UpgradeSound not played"), 4);
    EXPECT_EQ(TextOf("move_level"), "Level 4");

    EventLog events;
    entry->Purchase();
    // The value is at its maximum before the fill has moved at all.
    EXPECT_FLOAT_EQ(config->PlayerData.moveSpeed.Value(), 6);
    world.StepSeconds(0.25f);
    EXPECT_GT(Fill("move"), 0.8f);
    EXPECT_LT(Fill("move"), 1.0f);
    EXPECT_TRUE(Obj("move")->activeFlag());
    // Halfway through the fill the payment has been reported, but neither completion nor closing
    // has.
    EXPECT_EQ(events.lines, std::vector<std::string>{"spent 50"});
    world.StepSeconds(0.27f);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"spent 50", "completed 0 0", "closed move"}));
    EXPECT_FALSE(Obj("move")->activeFlag());
    EXPECT_FLOAT_EQ(values[0], 3.6f);
    EXPECT_FLOAT_EQ(values[3], 5.4f);
    EXPECT_EQ(StorageManager::GetUpgradeLevel(upgrd_MoveSpeed), 5);
    // Finishing move speed completes phase 0 and closes the entry without raising the stored
    // phase.
    EXPECT_EQ(StorageManager::GetUpgradePhase(upgrd_MoveSpeed), 0);
}

TEST_F(UpgradeEntryTest, FinishedEntryClosesDuringItsActivationAndListensToNothing) {
    StorageManager::SetUpgradeLevel(upgrd_ShapeshiftDuration, 2);
    // Has to exist before the load, since the entry closes while it is being activated there.
    EventLog events;
    Load(json::array({Entry("upgrd_ShapeShiftDuration", "shift", 2)}));
    UpgradePurchasingHandler* entry = EntryOf("shift");
    EXPECT_FALSE(Obj("shift")->activeFlag());
    EXPECT_EQ(events.lines, (std::vector<std::string>{"completed 1 0", "closed shift"}));
    EXPECT_FALSE(CurrencyManager::OnTotalCoinsChanged.Contains<PurchaseableItem>(
        entry, &PurchaseableItem::UpdateCostDetails));
    EXPECT_EQ(Get<engine::Button>("shift_buy")->onClick.listenerCount(), 0u);
    CurrencyManager::AddCoins(1); // would reach a stale subscription
    // The third line is "added 1", recorded by the log's own subscription; the closed entry adds
    // nothing.
    EXPECT_EQ(events.lines.size(), 3u);
}

TEST_F(UpgradeEntryTest, WeaponPowerOpensTheNextPhaseWithItsWeapon) {
    Load(json::array({Weapon(2)}));
    auto* entry = static_cast<CountingWeaponPower*>(EntryOf("power"));
    EXPECT_EQ(Shown(), std::vector<std::string>{"w0"});
    entry->Purchase();
    world.StepSeconds(0.52f);
    EXPECT_GT(config->PlayerData.weaponDamageMultiply.Value(), 1);

    EventLog events;
    // Forgets earlier calls, so the record covers just the purchase that ends the phase.
    entry->evaluated.clear();
    entry->Purchase();
    world.StepSeconds(0.52f);
    // The first purchase raised the price from 10 to 15. The second reaches level 2 of 2, which
    // ends phase 0 and opens phase 1 instead of closing the entry.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"spent 15", "completed 2 0", "next 2 1"}));
    EXPECT_EQ(StorageManager::GetUpgradePhase(upgrd_WeaponDammageMultiplyer), 1);
    // A new phase starts over: level 0, an empty fill and the low end of the damage range, 1.
    EXPECT_EQ(StorageManager::GetUpgradeLevel(upgrd_WeaponDammageMultiplyer), 0);
    EXPECT_EQ(config->PlayerData.weaponDamageMultiply.Value(), 1);
    EXPECT_EQ(Fill("power"), 0);
    EXPECT_TRUE(Usable("power"));
    EXPECT_EQ(TextOf("power_level"), "Level 0");
    // The hook runs twice for this change, both times with the new phase and not with the finished
    // one.
    EXPECT_EQ(entry->evaluated, (std::vector<int>{1, 1}));
    EXPECT_EQ(Shown(), std::vector<std::string>{"w1"});
    EXPECT_TRUE(Obj("power")->activeFlag());
}

TEST_F(UpgradeEntryTest, WeaponPowerShowsTheStoredPhaseAndClosesAfterTheLast) {
    // Phase 3 belongs to the last of the four weapons, and level 1 of 2 leaves one purchase. No
    // cost is stored, so the price is the initial 10.
    StorageManager::SetUpgradePhase(upgrd_WeaponDammageMultiplyer, 3);
    StorageManager::SetUpgradeLevel(upgrd_WeaponDammageMultiplyer, 1);
    Load(json::array({Weapon(2)}));
    EXPECT_EQ(Shown(), std::vector<std::string>{"w3"});
    EventLog events;
    EntryOf("power")->Purchase();
    world.StepSeconds(0.52f);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"spent 10", "completed 2 3", "closed power"}));
    EXPECT_FALSE(Obj("power")->activeFlag());
    EXPECT_EQ(Shown(), std::vector<std::string>{"w3"});
    // Nothing follows phase 3, so the stored phase stays and the last weapon remains shown.
    EXPECT_EQ(StorageManager::GetUpgradePhase(upgrd_WeaponDammageMultiplyer), 3);
}

TEST_F(UpgradeEntryTest, TheTwoMoveSpeedEntriesSellOneSkill) {
    Load(json::array(
        {Entry("upgrd_CharacterMoveSpeed", "walk", 2), Entry("upgrd_MoveSpeedOnShapeShift", "shifted", 2)}));
    EntryOf("walk")->Purchase();
    world.StepSeconds(0.52f);
    // The other entry reloaded its cost during the payment, before the new cost was stored.
    EXPECT_EQ(TextOf("shifted_cost"), "10");
    EXPECT_EQ(TextOf("shifted_level"), "Level 0");
    // Activation reads storage again, which brings in the price and level bought through the other
    // entry.
    Obj("shifted")->SetActive(false);
    Obj("shifted")->SetActive(true);
    EXPECT_EQ(TextOf("shifted_cost"), "15");
    EXPECT_EQ(TextOf("shifted_level"), "Level 1");

    EventLog events;
    EntryOf("shifted")->Purchase(); // the second purchase of the shared skill ends it
    world.StepSeconds(0.52f);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"spent 15", "completed 0 0", "closed shifted"}));
    EXPECT_EQ(StorageManager::GetUpgradeLevel(upgrd_MoveSpeed), 2);
    // The shared level is now 2 of 2, so this entry closes during its activation although it sold
    // just one of the two.
    Obj("walk")->SetActive(false);
    Obj("walk")->SetActive(true);
    EXPECT_FALSE(Obj("walk")->activeFlag());
}

TEST_F(UpgradeEntryTest, FillStillCompletesAfterTheEntryIsHidden) {
    // With one attempt each, a single purchase finishes the first entry and ends phase 0 of the
    // weapon.
    Load(json::array({Entry("upgrd_ShapeShiftDuration", "shift", 1), Weapon(1)}));
    EventLog events;
    EntryOf("shift")->Purchase();
    EntryOf("power")->Purchase();
    // Both fills are still running when the entries are hidden. What follows a fill must not
    // depend on the entry being active, or a phase already paid for would not open.
    Obj("shift")->SetActive(false);
    Obj("power")->SetActive(false);
    world.StepSeconds(0.52f);
    EXPECT_EQ(events.lines, (std::vector<std::string>{"spent 10", "spent 10", "completed 1 0", "closed shift",
                                                      "completed 2 0", "next 2 1"}));
    EXPECT_EQ(Fill("shift"), 1);
    EXPECT_EQ(StorageManager::GetUpgradePhase(upgrd_WeaponDammageMultiplyer), 1);
    // Opening the next phase does not bring a hidden entry back.
    EXPECT_FALSE(Obj("power")->activeFlag());
}

TEST_F(UpgradeEntryTest, MissingAttemptCountIsReportedAndCountsAsOne) {
    engine::LogCapture log;
    // Left out of the file (a 0 written in it is refused at load).
    json entry = Entry("upgrd_ShapeShiftDuration", "shift", 3);
    entry["components"][0].erase("MaxUpgradeAttemptsCount");
    Load(json::array({entry}));
    EXPECT_EQ(
        log.Count("UpgradePurchasingHandler on 'shift': MaxUpgradeAttemptsCount must be at least 1, is 0; "
                  "using 1"),
        1);
    EXPECT_TRUE(Usable("shift"));
    // With a count of one, this purchase takes the fill from 0 to 1 and closes the entry.
    EntryOf("shift")->Purchase();
    world.StepSeconds(0.52f);
    EXPECT_EQ(Fill("shift"), 1);
    EXPECT_FALSE(Obj("shift")->activeFlag());
}

TEST_F(UpgradeEntryTest, SetRefsFindsTheWidgetsByName) {
    json bare = Entry("upgrd_ShapeShiftDuration", "shift", 3);
    for (const char* f : {"PurchaseButton", "costText", "UpgradeNameText", "UpgradablevalueText",
                          "CurrentSkillLevelText", "FillCircle"})
        bare["components"][0].erase(f);
    // The widgets sit one level deeper, under a frame.
    json frame = {{"name", "Frame"}, {"children", bare["children"]}};
    // The frame holds its own copy of the children, so the list can be replaced here without
    // losing them.
    bare["children"] = json::array({frame});
    bare["active"] = false;
    Load(json::array({bare}));
    // Done while the entry is inactive, because activation writes the labels and needs the widgets
    // by then.
    EntryOf("shift")->SetRefs();
    Obj("shift")->SetActive(true);
    EXPECT_EQ(TextOf("shift_level"), "Level 0");
    EXPECT_EQ(TextOf("shift_value"), "Level 0");
    EXPECT_EQ(TextOf("shift_name"), "shift");
    EXPECT_EQ(TextOf("shift_cost"), "10");
    EXPECT_TRUE(Usable("shift"));
}

} // namespace
