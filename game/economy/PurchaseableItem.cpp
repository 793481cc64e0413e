/*
 * Keeps one item's price in step with the coin total. Activation subscribes to coin changes and
 * does a first refresh by hand; each later announcement loads the stored cost again and redraws
 * the label. A purchase pays, raises the cost, stores it and then hands over to the subclass
 * through OnPurchase.
 */
#include "game/economy/PurchaseableItem.h"

#include "engine/ui/Text.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/EconomyConfig.h"
#include "game/progress/PlayerConfig.h"
#include "game/progress/StorageManager.h"

#include <cmath>
#include <limits>

float PurchaseableItem::costIncreaseRate() const {
    PlayerConfig* config = economy::Config();
    return config ? config->skillUpgradeData.UpgradeCostMultiplier : 1.0f;
}

void PurchaseableItem::OnActivate() {
    CurrencyManager::OnTotalCoinsChanged.Subscribe(this, &PurchaseableItem::UpdateCostDetails);
    UpdateCostDetails(0, false);
}

void PurchaseableItem::OnDeactivate() {
    CurrencyManager::OnTotalCoinsChanged.Unsubscribe(this, &PurchaseableItem::UpdateCostDetails);
}

void PurchaseableItem::Purchase() {
    // CurrencyManager::Purchase returns nothing, so a refusal there would go unnoticed and the
    // upgrade would still be granted; the total has to be checked here first.
    if (CurrencyManager::totalCoins() < cost) {
        engine::Log::Info("Insufficient coins for purchase!");
        return;
    }
    CurrencyManager::Purchase(cost);
    // Paying comes before raising: at cost 10 and rate 1.5 the player pays 10, and 15 is stored
    // and shown for the next purchase.
    IncreaseCost();
    StorageManager::SetItemCost(itemType, cost);
    UpdateCostText();
    CheckPurchasability();
    OnPurchase();
    engine::Log::Info(ToString(itemType) + " purchased!");
}

void PurchaseableItem::UpdateCostDetails(int, bool) {
    LoadCost();
    UpdateCostText();
    CheckPurchasability();
}

bool PurchaseableItem::CanPurchase() const {
    return CurrencyManager::totalCoins() >= cost;
}

void PurchaseableItem::IncreaseCost() {
    float rate = costIncreaseRate();
    // Written as a negation so that a NaN rate is turned away along with zero and negative ones;
    // the cost then stays as it is.
    if (!(rate > 0)) return;
    float next = static_cast<float>(cost) * rate;
    // A cost past the int range stays at the range's end rather than wrapping.
    if (next >= 2147483648.0f) {
        // The bound is 2^31 because float cannot hold the largest int exactly.
        cost = std::numeric_limits<int>::max();
    } else if (next <= -2147483648.0f) {
        cost = std::numeric_limits<int>::min();
    } else {
        cost = static_cast<int>(std::nearbyint(next));
    }
}

void PurchaseableItem::SaveCost() {
    StorageManager::SetItemCost(itemType, cost);
}

void PurchaseableItem::LoadCost() {
    cost = StorageManager::GetItemCost(itemType, initialCost);
}

void PurchaseableItem::CheckPurchasability() {
    if (!costText) {
        engine::Log::Error("PurchaseableItem on '" + sceneObject().name() + "': costText is not set");
        return;
    }
    costText->color = CurrencyManager::totalCoins() < cost ? engine::Color::red() : engine::Color::green();
}

void PurchaseableItem::UpdateCostText() {
    if (costText) costText->text = std::to_string(cost);
}

void PurchaseableItem::VisitFields(engine::FieldVisitor& v) {
    v.Field("initialCost", initialCost);
    v.Field("costText", costText);
}
