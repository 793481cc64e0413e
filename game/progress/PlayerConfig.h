#pragma once

#include "engine/core/Asset.h"
#include "game/progress/PlayerConfigData.h"
#include "game/progress/PlayerSkillUpgradeData.h"

// The data asset with the player's bounded values and the upgrade rules.
class PlayerConfig : public engine::Asset {
public:
    PlayerConfigData PlayerData;
    PlayerSkillUpgradeData skillUpgradeData;

    void LoadPlayerConfig() { PlayerData.LoadData(); }
    void SavePlayerConfig() { PlayerData.SaveData(); }

    void VisitFields(engine::FieldVisitor& v) {
        v.Field("PlayerData", PlayerData);
        v.Field("skillUpgradeData", skillUpgradeData);
    }
};
