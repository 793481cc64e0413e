/*
 * Sets up the weapon entry and swaps the displayed weapon after each phase evaluation, the one at
 * activation included.
 */
#include "game/economy/upgrd_WeaponPower.h"

void upgrd_WeaponPower::OnActivate() {
    itemType = upgrd_WeaponDammageMultiplyer;
    // Phase 3 is the last one, so phases 0 to 3 match the indexes of the four weapons.
    maxUpgradePhaseCount = 3;
    UpgradePurchasingHandler::OnActivate();
}

void upgrd_WeaponPower::OnUpgradePhaseEvaluated(int upgradePhase) {
    SetUpWeapon(upgradePhase);
    UpgradePurchasingHandler::OnUpgradePhaseEvaluated(upgradePhase);
}

void upgrd_WeaponPower::SetUpWeapon(int upgradePhase) {
    engine::Ref<engine::SceneObject>* weapons[] = {&FirstWeapon, &SecondWeapon, &ThirdWeapon, &FourthWeapon};
    // Hiding all first means no earlier phase needs remembering.
    for (auto* w : weapons)
        if (*w) (*w)->SetActive(false);
    if (upgradePhase >= 0 && upgradePhase < 4 && *weapons[upgradePhase])
        (*weapons[upgradePhase])->SetActive(true);
}

void upgrd_WeaponPower::VisitFields(engine::FieldVisitor& v) {
    UpgradePurchasingHandler::VisitFields(v);
    v.Field("FirstWeapon", FirstWeapon);
    v.Field("SecondWeapon", SecondWeapon);
    v.Field("ThirdWeapon", ThirdWeapon);
    v.Field("FourthWeapon", FourthWeapon);
}
