#pragma once

#include "game/economy/ePurchasableItemType.h"
#include "game/progress/MinMaxValue.h"

// One upgradable skill of the player. Holds no progress: level and phase are read from and
// written to the preference store at every access.
class Skill {
public:
    ePurchasableItemType skillType;
    int MaxAllowedUpgradeAttemptsCount;

    Skill(ePurchasableItemType skillType, int i_MaxAllowedUpgradeAttemptsCount);

    int level() const;
    int currentUpgradePhase() const;

    // The player value this skill moves; a detached empty range for an unknown type.
    MinMaxValue& valueRange();
    // One purchase: level + 1, the value from the upgrade curve, the player values saved.
    void UpdateSkill();
    float CalculateUpgradeValue();
    bool CanUpgrade() const;
    // Next phase: phase + 1, level 0, the value back at its minimum (in memory).
    void UnlockNextUpgradePhase();

private:
    void SetLevel(int v);
    void SetCurrentUpgradePhase(int v);

    MinMaxValue none_;
};
