/*
 * Sells the duration skill in one phase; both values must precede the base activation.
 */
#pragma once

#include "game/economy/UpgradePurchasingHandler.h"

class upgrd_ShapeShiftDuration : public UpgradePurchasingHandler {
protected:
    void OnActivate() override {
        itemType = upgrd_ShapeshiftDuration;
        maxUpgradePhaseCount = 0;
        UpgradePurchasingHandler::OnActivate();
    }
};
