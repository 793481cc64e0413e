#pragma once

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/economy/PurchaseableItem.h"
#include "game/economy/Skill.h"

#include <optional>
#include <string>

// An upgrade panel entry: sells one skill, shows its level and the progress through the
// current phase, and opens the next phase or closes for good when a phase is used up.
class UpgradePurchasingHandler : public PurchaseableItem {
public:
    void SetRefs();
    void RefreshUpgradeDetails(bool isAnimate);
    void FillCircleWithValue(bool isAnimate);
    void UpgradePhaseEvaluation();
    void EnableNextUpgradePhase();
    void CloseUpgradePhase();
    bool UpgradeAvailability();
    void OnPurchaseButtonClicked();

    // Runs after every phase evaluation with the phase read then; may run twice in a row.
    virtual void OnUpgradePhaseEvaluated(int currentUpgradePhase);

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnPurchase() override;

    engine::Ref<engine::Button> PurchaseButton;
    engine::Ref<engine::Text> UpgradablevalueText;
    engine::Ref<engine::Text> CurrentSkillLevelText;
    engine::Ref<engine::Text> UpgradeNameText;
    engine::Ref<engine::Image> FillCircle;
    std::string upgradeName;
    int maxUpgradePhaseCount = 0;

private:
    // The skill made at activation; made on first use for an entry never activated.
    Skill& CurrentSkill();

    std::optional<Skill> skill;
    int MaxUpgradeAttemptsCount = 0;

public:
    // Upgrade levels an entry offers; each one is a step of its fill and its curve.
    static constexpr int kMaxUpgradeLevels = 100;
};
