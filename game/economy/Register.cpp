/*
 * Makes the economy's behaviours known to the type registry by name, together with the methods
 * that bound callbacks may call. The upgrade entries go through one template, so they share the
 * same required fields and methods; the other types are added directly.
 */
#include "game/economy/Register.h"

#include "game/economy/CoinCounter.h"
#include "game/economy/InventoryStore.h"
#include "game/economy/RewardWheel.h"
#include "game/economy/SkillUpgradeManager.h"
#include "game/economy/UIPopupWindow.h"
#include "game/economy/UnlimitedEconomyForTest.h"
#include "game/economy/upgrd_CharacterMoveSpeed.h"
#include "game/economy/upgrd_MoveSpeedOnShapeShift.h"
#include "game/economy/upgrd_ShapeShiftDuration.h"
#include "game/economy/upgrd_WeaponPower.h"

namespace {

// The methods every upgrade entry offers to bound callbacks.
template <class T> engine::TypeBuilder<T> AddEntry(const char* name) {
    auto b = engine::TypeRegistry::instance().Add<T>(name);
    // These strings must match the field names given in VisitFields: costText comes from
    // PurchaseableItem, the other two from UpgradePurchasingHandler. Purchase is virtual, so the
    // pointer to the base method still reaches an override.
    b.Requires({"PurchaseButton", "costText", "FillCircle"})
        .Method("Purchase", &PurchaseableItem::Purchase)
        .Method("OnPurchaseButtonClicked", &UpgradePurchasingHandler::OnPurchaseButtonClicked)
        .Method("SetRefs", &UpgradePurchasingHandler::SetRefs);
    return b;
}

} // namespace

void RegisterEconomyTypes() {
    auto& r = engine::TypeRegistry::instance();
    r.Add<CoinCounter>("CoinCounter");
    r.Add<InventoryStore>("InventoryStore");
    // AddCoins is private there; its address can be taken here only because this function is a
    // friend, so moving the line into a helper would not compile.
    r.Add<UnlimitedEconomyForTest>("UnlimitedEconomyForTest")
        .Method("AddCoins", &UnlimitedEconomyForTest::AddCoins);
    AddEntry<upgrd_CharacterMoveSpeed>("upgrd_CharacterMoveSpeed");
    AddEntry<upgrd_MoveSpeedOnShapeShift>("upgrd_MoveSpeedOnShapeShift");
    AddEntry<upgrd_ShapeShiftDuration>("upgrd_ShapeShiftDuration");
    // Adds to the builder that AddEntry returns, so this entry has SetUpWeapon on top of the
    // shared methods.
    AddEntry<upgrd_WeaponPower>("upgrd_WeaponPower").Method("SetUpWeapon", &upgrd_WeaponPower::SetUpWeapon);
    r.Add<SkillUpgradeManager>("SkillUpgradeManager")
        .Method("ShowUpgradePanel", &SkillUpgradeManager::ShowUpgradePanel)
        .Method("CloseUpgradePanel", &SkillUpgradeManager::CloseUpgradePanel)
        .Method("SetRefs", &SkillUpgradeManager::SetRefs);
    r.Add<UIPopupWindow>("UIPopupWindow")
        .Method("Show", &UIPopupWindow::Show)
        .Method("Hide", &UIPopupWindow::Hide);
    r.Add<RewardWheel>("RewardWheel")
        .Requires({"sample_RewardValueText"})
        .Method("SpinWheel", &RewardWheel::SpinWheel)
        .Method("StopWheel", &RewardWheel::StopWheel)
        .Method("DefineRewardSegments", &RewardWheel::DefineRewardSegments);
}
