/*
 * Checks that a WeaponUpgradeHandler shows the weapon whose index equals the stored upgrade phase,
 * at activation and again when an event for its skill arrives. Make stores the phase, builds the
 * weapons under an inactive holder, hands them to the handler and only then activates the holder;
 * Shown reads the active flags as a string. The handler reads the phase from storage, so it has to
 * be stored before the activation or the event.
 */
#include "CombatRig.h"
#include "game/combat/MeleeWeapon.h"
#include "game/combat/WeaponUpgradeHandler.h"
#include "game/flow/EventManager.h"
#include "game/progress/StorageManager.h"

using namespace combat;

namespace {

class WeaponUpgradeTest : public CombatRig {
protected:
    // The character's handler over `count` weapon models, activated with the stored phase.
    void Make(int count, int storedPhase) {
        StorageManager::SetUpgradePhase(upgrd_WeaponDammageMultiplyer, storedPhase);
        SceneObject* holder = world.CreateObject("Weapons", player);
        holder->SetActive(false);
        std::vector<Object*> list;
        for (int i = 0; i < count; ++i) {
            weapons.push_back(Arm<MeleeWeapon>(holder, "Weapon " + std::to_string(i)));
            list.push_back(weapons.back());
        }
        handler = holder->AddComponent<WeaponUpgradeHandler>();
        SetField(*handler, "weapons", list);
        holder->SetActive(true);
    }
    // Which weapons are shown, as a string of 0s and 1s in array order.
    std::string Shown() const {
        std::string s;
        for (auto* w : weapons)
            s += w->sceneObject().activeFlag() ? '1' : '0';
        return s;
    }

    std::vector<MeleeWeapon*> weapons;
    WeaponUpgradeHandler* handler = nullptr;
};

TEST_F(WeaponUpgradeTest, TheWeaponOfTheStoredPhaseIsShownAtActivation) {
    struct Case {
        int count, phase;
        const char* shown;
    };
    // A phase without a weapon of that index, such as 4 or -1 for four weapons or 2 for two,
    // leaves them all hidden.
    for (Case c : {Case{4, 0, "1000"}, Case{4, 2, "0010"}, Case{4, 3, "0001"}, Case{4, 4, "0000"},
                   Case{4, -1, "0000"}, Case{2, 2, "00"}}) {
        SCOPED_TRACE(::testing::Message() << c.count << " weapons, phase " << c.phase);
        Make(c.count, c.phase);
        EXPECT_EQ(Shown(), c.shown);
        // The weapons go with their holder, so the pointers to them are dropped before the next
        // Make adds new ones.
        DestroyAtOnce(&handler->sceneObject());
        weapons.clear();
    }
}

TEST_F(WeaponUpgradeTest, TheNextPhaseSwitchesTheWeaponAtOnceAndOtherSkillsAreIgnored) {
    Make(4, 0);
    ASSERT_EQ(Shown(), "1000");
    // Phase 1 is stored before the other skill's event, so an unchanged "1000" shows that the
    // event was ignored and not that there was nothing to switch.
    StorageManager::SetUpgradePhase(upgrd_WeaponDammageMultiplyer, 1);
    EventManager::OnNextPhaseUpgradeEnabled(upgrd_MoveSpeed, 1);
    EXPECT_EQ(Shown(), "1000");
    // The stored phase counts, not the event's.
    EventManager::OnNextPhaseUpgradeEnabled(upgrd_WeaponDammageMultiplyer, 3);
    EXPECT_EQ(Shown(), "0100");
    EXPECT_TRUE(weapons[1]->isLive());

    // An inactive handler no longer listens.
    handler->SetEnabled(false);
    StorageManager::SetUpgradePhase(upgrd_WeaponDammageMultiplyer, 2);
    EventManager::OnNextPhaseUpgradeEnabled(upgrd_WeaponDammageMultiplyer, 2);
    EXPECT_EQ(Shown(), "0100");
}

} // namespace
