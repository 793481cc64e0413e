/*
 * Keeps at most one listed weapon switched on, chosen by the stored upgrade phase, and chooses
 * again on activation and on each matching upgrade event.
 */
#include "game/combat/WeaponUpgradeHandler.h"

#include "game/flow/EventManager.h"
#include "game/progress/StorageManager.h"

void WeaponUpgradeHandler::OnActivate() {
    // Catches up with any phase change that came while this was inactive and unsubscribed.
    SetupWeapon();
    EventManager::OnNextPhaseUpgradeEnabled.Subscribe(this, &WeaponUpgradeHandler::OnUpgradePhaseCompleted);
}

void WeaponUpgradeHandler::OnDeactivate() {
    EventManager::OnNextPhaseUpgradeEnabled.Unsubscribe(this, &WeaponUpgradeHandler::OnUpgradePhaseCompleted);
}

int WeaponUpgradeHandler::weaponUpgradelevel() const {
    return StorageManager::GetUpgradePhase(upgrd_WeaponDammageMultiplyer);
}

void WeaponUpgradeHandler::SetupWeapon() {
    for (auto& w : weapons)
        if (w) w->sceneObject().SetActive(false);
    const int phase = weaponUpgradelevel();
    // A phase outside 0 to 3 or past the list leaves every weapon off: with two weapons, phase 2
    // shows none.
    if (phase < 0 || phase > 3 || phase >= static_cast<int>(weapons.size())) return;
    if (Weapon* shown = weapons[static_cast<std::size_t>(phase)].get()) shown->sceneObject().SetActive(true);
}

void WeaponUpgradeHandler::OnUpgradePhaseCompleted(ePurchasableItemType type, int /*upgradePhase*/) {
    // The stored phase has already moved on; the argument is not needed.
    if (type == upgrd_WeaponDammageMultiplyer) SetupWeapon();
}

void WeaponUpgradeHandler::VisitFields(engine::FieldVisitor& v) {
    v.Field("weapons", weapons);
}
