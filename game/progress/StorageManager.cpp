/*
 * Keeps the player's progress in two places: single numbers go to the preference store under text
 * keys, and the bounds of the three player values go to one JSON file. The number accessors come
 * in pairs that share a key, and the getters supply what to return while nothing is stored. Keys
 * for purchasable items are built from the item's text, with a suffix for cost and phase. The JSON
 * pair goes through two range helpers, which must agree on the field names.
 */
#include "game/progress/StorageManager.h"

#include "engine/core/Log.h"
#include "engine/storage/DataFiles.h"
#include "engine/storage/JsonInput.h"
#include "engine/storage/Preferences.h"

#include <algorithm>
#include <nlohmann/json.hpp>

using engine::Preferences;

int StorageManager::TotalCoins() {
    return Preferences::GetInt(TotalCoinsKey, 0);
}
void StorageManager::SetTotalCoins(int value) {
    // Stored as given, with no lower limit, unlike the turret and wall counts below.
    Preferences::SetInt(TotalCoinsKey, value);
}
int StorageManager::GameStartCount() {
    return Preferences::GetInt(GameStartCountKey, 0);
}
void StorageManager::SetGameStartCount(int value) {
    Preferences::SetInt(GameStartCountKey, value);
}
int StorageManager::TotalTurret1count() {
    return Preferences::GetInt(TotalTurret1Key, 0);
}
void StorageManager::SetTotalTurret1count(int value) {
    // A negative count is never stored: taking 3 from a stock of 2 gives -1, which is kept as 0.
    Preferences::SetInt(TotalTurret1Key, std::max(value, 0));
}
int StorageManager::TotalTurret2count() {
    return Preferences::GetInt(TotalTurret2Key, 0);
}
void StorageManager::SetTotalTurret2count(int value) {
    Preferences::SetInt(TotalTurret2Key, std::max(value, 0));
}
int StorageManager::TotalTurret3count() {
    return Preferences::GetInt(TotalTurret3Key, 0);
}
void StorageManager::SetTotalTurret3count(int value) {
    Preferences::SetInt(TotalTurret3Key, std::max(value, 0));
}
int StorageManager::TotalWallcount() {
    return Preferences::GetInt(TotalWallsKey, 0);
}
void StorageManager::SetTotalWallcount(int value) {
    Preferences::SetInt(TotalWallsKey, std::max(value, 0));
}

std::string StorageManager::GetItemCostKey(ePurchasableItemType itemType) {
    return ToString(itemType) + "_Cost";
}

void StorageManager::SetItemCost(ePurchasableItemType itemType, int cost) {
    Preferences::SetInt(GetItemCostKey(itemType), cost);
    // Written out at once; the other setters here leave that to a later Save.
    Preferences::Save();
}

int StorageManager::GetItemCost(ePurchasableItemType itemType, int initialCost) {
    // initialCost is returned but not stored, so the caller's price applies until SetItemCost has
    // run for this item.
    return Preferences::GetInt(GetItemCostKey(itemType), initialCost);
}

void StorageManager::SetUpgradeLevel(ePurchasableItemType skillType, int v) {
    // The bare item text is the key, so changing what ToString returns would orphan stored levels,
    // and costs and phases with them.
    Preferences::SetInt(ToString(skillType), v);
}

int StorageManager::GetUpgradeLevel(ePurchasableItemType skillType) {
    return Preferences::GetInt(ToString(skillType), 0);
}

void StorageManager::SetUpgradePhase(ePurchasableItemType skillType, int value) {
    Preferences::SetInt(ToString(skillType) + "_Phase", value);
}

int StorageManager::GetUpgradePhase(ePurchasableItemType skillType) {
    return Preferences::GetInt(ToString(skillType) + "_Phase", 0);
}

void StorageManager::SaveMinMaxValue(const std::string& v, float value) {
    Preferences::SetFloat(v, value);
}

float StorageManager::LoadMinMaxValue(const std::string& v, float minValue) {
    return Preferences::GetFloat(v, minValue);
}

std::string StorageManager::PlayerDataPath() {
    return engine::DataFiles::directory() + "/playerData.json";
}

namespace {

nlohmann::ordered_json RangeToJson(const MinMaxValue& r) {
    nlohmann::ordered_json j;
    // The ordered JSON type keeps this insertion order in the file. Only the bounds are written,
    // not the current value.
    j["minValue"] = r.MinValue();
    j["maxValue"] = r.MaxValue();
    return j;
}

MinMaxValue RangeFromJson(const nlohmann::json& j) {
    // A bound that is missing or is, say, a string throws here; LoadPlayerData catches it.
    return {j.at("minValue").get<float>(), j.at("maxValue").get<float>()};
}

} // namespace

void StorageManager::SavePlayerData(const PlayerConfigData& playerData) {
    nlohmann::ordered_json j;
    j["moveSpeed"] = RangeToJson(playerData.moveSpeed);
    j["shapeShiftedDuration"] = RangeToJson(playerData.shapeShiftedDuration);
    j["weaponDamageMultiply"] = RangeToJson(playerData.weaponDamageMultiply);
    engine::DataFiles::WriteText(PlayerDataPath(), j.dump(4));
}

PlayerConfigData StorageManager::LoadPlayerData() {
    const std::string path = PlayerDataPath();
    // A missing file is not logged as an error; the fresh record has 0 for every bound.
    if (!engine::DataFiles::Exists(path)) return PlayerConfigData{};
    std::optional<std::string> text = engine::DataFiles::ReadText(path);
    if (!text) return PlayerConfigData{}; // the read already named the file
    try {
        std::string error;
        auto parsed = engine::JsonInput::Parse(*text, "", error);
        if (!parsed) {
            engine::Log::Error("player data file " + path + " cannot be parsed (" + error +
                               "); using a fresh record");
            return PlayerConfigData{};
        }
        const nlohmann::json& j = *parsed;
        // A throw part way through drops this object, so the caller gets all three ranges from the
        // file or none of them.
        PlayerConfigData data;
        data.moveSpeed = RangeFromJson(j.at("moveSpeed"));
        data.shapeShiftedDuration = RangeFromJson(j.at("shapeShiftedDuration"));
        data.weaponDamageMultiply = RangeFromJson(j.at("weaponDamageMultiply"));
        return data;
    } catch (const nlohmann::json::exception& e) {
        // Reached when the text is valid JSON but a range or bound is absent or of the wrong type.
        engine::Log::Error("player data file " + path + " cannot be parsed (" + e.what() +
                           "); using a fresh record");
        return PlayerConfigData{};
    }
}
