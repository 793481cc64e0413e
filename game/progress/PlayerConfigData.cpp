/*
 * Copies the three current values between their bounded holders and the preference store.
 */
#include "game/progress/PlayerConfigData.h"
#include "game/progress/StorageManager.h"

namespace {
// Loading and saving share these keys; after a change of key, the value stored under the old one
// is no longer found.
constexpr const char* kMoveSpeedKey = "MoveSpeed_value";
constexpr const char* kShapeShiftedDurationKey = "ShapeShiftedDuration_value";
constexpr const char* kWeaponDamageMultiplyKey = "WeaponDamageMultiply_value";
} // namespace

void PlayerConfigData::LoadData() {
    // An absent key gives the minimum, and SetValue fits a stored value to the present bounds.
    moveSpeed.SetValue(StorageManager::LoadMinMaxValue(kMoveSpeedKey, moveSpeed.MinValue()));
    shapeShiftedDuration.SetValue(
        StorageManager::LoadMinMaxValue(kShapeShiftedDurationKey, shapeShiftedDuration.MinValue()));
    weaponDamageMultiply.SetValue(
        StorageManager::LoadMinMaxValue(kWeaponDamageMultiplyKey, weaponDamageMultiply.MinValue()));
}

void PlayerConfigData::SaveData() {
    StorageManager::SaveMinMaxValue(kMoveSpeedKey, moveSpeed.Value());
    StorageManager::SaveMinMaxValue(kShapeShiftedDurationKey, shapeShiftedDuration.Value());
    StorageManager::SaveMinMaxValue(kWeaponDamageMultiplyKey, weaponDamageMultiply.Value());
}
