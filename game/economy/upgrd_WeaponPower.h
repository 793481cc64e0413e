#pragma once

#include "game/economy/UpgradePurchasingHandler.h"

// The weapon-power entry: four phases, each showing its own weapon object on the panel.
class upgrd_WeaponPower : public UpgradePurchasingHandler {
public:
    engine::Ref<engine::SceneObject> FirstWeapon;
    engine::Ref<engine::SceneObject> SecondWeapon;
    engine::Ref<engine::SceneObject> ThirdWeapon;
    engine::Ref<engine::SceneObject> FourthWeapon;

    void OnUpgradePhaseEvaluated(int upgradePhase) override;
    // Shows the weapon object of the phase and hides the others; none outside 0 to 3.
    void SetUpWeapon(int upgradePhase);

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnActivate() override;
};
