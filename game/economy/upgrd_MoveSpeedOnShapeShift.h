#pragma once

#include "game/economy/UpgradePurchasingHandler.h"

class upgrd_MoveSpeedOnShapeShift : public UpgradePurchasingHandler {
protected:
    void OnActivate() override {
        // Sells the same stored skill as upgrd_CharacterMoveSpeed: the type stays upgrd_MoveSpeed.
        maxUpgradePhaseCount = 0;
        UpgradePurchasingHandler::OnActivate();
    }
};
