#pragma once

#include "engine/core/Engine.h"
#include "game/combat/Weapon.h"
#include "game/economy/ePurchasableItemType.h"

#include <vector>

// Shows the character's weapon of the stored weapon-power phase (element i in phase i) and
// switches it as soon as the next phase opens.
class WeaponUpgradeHandler : public engine::Behaviour {
public:
    void SetupWeapon();
    // Despite its name, heard when the next phase has been enabled.
    void OnUpgradePhaseCompleted(ePurchasableItemType type, int upgradePhase);

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    int weaponUpgradelevel() const;

    std::vector<engine::Ref<Weapon>> weapons;
};
