#pragma once

#include "engine/core/Behaviour.h"
#include "game/economy/ePurchasableItemType.h"
#include "game/progress/PlayerConfigData.h"

#include <string>

// Named keys and typed accessors over the preference store. Nothing is cached: every call
// reads or writes the store.
class StorageManager : public engine::Behaviour {
public:
    static int TotalCoins();
    static void SetTotalCoins(int value);
    static int GameStartCount();
    static void SetGameStartCount(int value);
    static int TotalTurret1count();
    static void SetTotalTurret1count(int value);
    static int TotalTurret2count();
    static void SetTotalTurret2count(int value);
    static int TotalTurret3count();
    static void SetTotalTurret3count(int value);
    static int TotalWallcount();
    static void SetTotalWallcount(int value);

    static void SetItemCost(ePurchasableItemType itemType, int cost);
    static int GetItemCost(ePurchasableItemType itemType, int initialCost);
    static void SetUpgradeLevel(ePurchasableItemType skillType, int v);
    static int GetUpgradeLevel(ePurchasableItemType skillType);
    static void SetUpgradePhase(ePurchasableItemType skillType, int value);
    static int GetUpgradePhase(ePurchasableItemType skillType);

    static void SaveMinMaxValue(const std::string& v, float value);
    static float LoadMinMaxValue(const std::string& v, float minValue);

    // The player's value bounds as pretty JSON in the data directory's "/playerData.json".
    static void SavePlayerData(const PlayerConfigData& playerData);
    // A fresh record when the file is missing or cannot be parsed (one error line names it).
    static PlayerConfigData LoadPlayerData();
    static std::string PlayerDataPath();

private:
    static std::string GetItemCostKey(ePurchasableItemType itemType);

    static constexpr const char* TotalCoinsKey = "TotalCoins";
    static constexpr const char* GameStartCountKey = "GameStartCount";
    static constexpr const char* TotalTurret1Key = "Turret1";
    static constexpr const char* TotalTurret2Key = "Turret2";
    static constexpr const char* TotalTurret3Key = "Turret3";
    static constexpr const char* TotalWallsKey = "Walls";
};
