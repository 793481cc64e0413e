/*
 * Raises one skill through levels and phases. Level and phase live in storage by skill type, while
 * the resulting value is written into the player configuration's range, which valueRange returns
 * by reference. Level divided by the allowed attempts gives the progress from which the value is
 * computed; opening a phase starts that progress again.
 */
#include "game/economy/Skill.h"

#include "game/audio/SoundManager.h"
#include "game/economy/EconomyConfig.h"
#include "game/progress/PlayerConfig.h"
#include "game/progress/StorageManager.h"

Skill::Skill(ePurchasableItemType type, int i_MaxAllowedUpgradeAttemptsCount)
    : skillType(type), MaxAllowedUpgradeAttemptsCount(i_MaxAllowedUpgradeAttemptsCount) {}

int Skill::level() const {
    return StorageManager::GetUpgradeLevel(skillType);
}

void Skill::SetLevel(int v) {
    StorageManager::SetUpgradeLevel(skillType, v);
}

int Skill::currentUpgradePhase() const {
    return StorageManager::GetUpgradePhase(skillType);
}

void Skill::SetCurrentUpgradePhase(int v) {
    StorageManager::SetUpgradePhase(skillType, v);
}

MinMaxValue& Skill::valueRange() {
    PlayerConfig* config = economy::Config();
    // The fallback is reset on each use, so a value written to it by an earlier call does not
    // linger.
    if (!config) return none_ = MinMaxValue();
    switch (skillType) {
    case upgrd_MoveSpeed:
        return config->PlayerData.moveSpeed;
    case upgrd_ShapeshiftDuration:
        return config->PlayerData.shapeShiftedDuration;
    case upgrd_WeaponDammageMultiplyer:
        return config->PlayerData.weaponDamageMultiply;
    }
    return none_ = MinMaxValue();
}

void Skill::UpdateSkill() {
    // The level goes up first because CalculateUpgradeValue reads it back from storage. The limit
    // is not checked here; that is what CanUpgrade answers.
    SetLevel(level() + 1);
    valueRange().SetValue(CalculateUpgradeValue());
    if (PlayerConfig* config = economy::Config()) config->SavePlayerConfig();
    Vexmo::SoundManager::SoundManager::PlaySound(Vexmo::SoundManager::SoundType::UpgradeSound, 1);
}

float Skill::CalculateUpgradeValue() {
    // Level 3 of 5 gives 0.6. The allowed count must be above zero for this to be a usable
    // fraction.
    float t = static_cast<float>(level()) / static_cast<float>(MaxAllowedUpgradeAttemptsCount);
    PlayerConfig* config = economy::Config();
    MinMaxValue& range = valueRange();
    return config ? config->skillUpgradeData.GetSkillUpgradeValue(t, range) : range.MinValue();
}

bool Skill::CanUpgrade() const {
    return level() < MaxAllowedUpgradeAttemptsCount;
}

void Skill::UnlockNextUpgradePhase() {
    SetCurrentUpgradePhase(currentUpgradePhase() + 1);
    // The new phase begins at level 0, and the value drops to the range's minimum to match.
    SetLevel(0);
    MinMaxValue& range = valueRange();
    range.SetValue(range.MinValue());
}
