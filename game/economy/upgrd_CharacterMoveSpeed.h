/*
 * Chooses the skill and its single phase before the base activation, which reads both.
 */
#pragma once

#include "game/economy/UpgradePurchasingHandler.h"

class upgrd_CharacterMoveSpeed : public UpgradePurchasingHandler {
protected:
    void OnActivate() override {
        itemType = upgrd_MoveSpeed;
        maxUpgradePhaseCount = 0;
        UpgradePurchasingHandler::OnActivate();
    }
};
