#pragma once

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "game/economy/ePurchasableItemType.h"

// Something bought with coins. Its cost is stored per item type and multiplied at every
// purchase; the cost label turns red while the total cannot pay it.
class PurchaseableItem : public engine::Behaviour {
public:
    int initialCost = 10;

    // The multiplier applied to the cost at each purchase.
    float costIncreaseRate() const;

    virtual void Purchase();

    void UpdateCostDetails(int amount, bool IncreaseCost);
    bool CanPurchase() const;
    void IncreaseCost();
    void SaveCost();
    void LoadCost();
    void CheckPurchasability();
    void UpdateCostText();

    ePurchasableItemType type() const { return itemType; }
    int currentCost() const { return cost; }

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    virtual void OnPurchase() = 0;

    ePurchasableItemType itemType = upgrd_MoveSpeed;
    engine::Ref<engine::Text> costText;
    int cost = 0;
};
