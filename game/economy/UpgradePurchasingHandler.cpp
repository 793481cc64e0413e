/*
 * Runs the life of one upgrade entry. A purchase paid for in PurchaseableItem arrives at
 * OnPurchase, which raises the skill and refreshes the display; the refresh fills the circle, and
 * the finished fill leads to UpgradePhaseEvaluation. That step gives the button back, moves on to
 * the next phase or closes the entry. Activation takes the same path without animation, so an
 * entry can advance or close before the player has touched it.
 */
#include "game/economy/UpgradePurchasingHandler.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/EventManager.h"
#include "game/level/TransformExtensions.h"

namespace {

// Identifies the click listener this entry adds to its buy button.
char kBuyTag;

// Gives null both when no child has the name and when the child lacks the component, so callers
// must test the result.
template <class T> T* DeepChildComponent(engine::SceneObject& sceneObj, std::string_view name) {
    engine::Transform* t = TransformExtensions::FindDeepChild(sceneObj.transform(), name);
    return t ? t->sceneObject().GetComponent<T>() : nullptr;
}

} // namespace

void UpgradePurchasingHandler::OnActivate() {
    if (PurchaseButton) PurchaseButton->onClick.AddListener(this, &kBuyTag, [this] { Purchase(); });
    if (MaxUpgradeAttemptsCount < 1)
        engine::Log::Error("UpgradePurchasingHandler on '" + sceneObject().name() +
                           "': MaxUpgradeAttemptsCount must be at least 1, is " +
                           std::to_string(MaxUpgradeAttemptsCount) + "; using 1");
    // Built anew at each activation from itemType, which is why subclasses set the type before
    // calling this method. It must exist with the right type before the refresh below reads the
    // level.
    skill.emplace(itemType, std::max(1, MaxUpgradeAttemptsCount));
    RefreshUpgradeDetails(false);
    // An entry with no phase left has just closed itself: it must not listen to coin changes.
    if (!isLive()) return;
    PurchaseableItem::OnActivate();
}

Skill& UpgradePurchasingHandler::CurrentSkill() {
    if (!skill) skill.emplace(itemType, std::max(1, MaxUpgradeAttemptsCount));
    return *skill;
}

void UpgradePurchasingHandler::OnDeactivate() {
    if (PurchaseButton) PurchaseButton->onClick.RemoveAllListeners();
    PurchaseableItem::OnDeactivate();
}

void UpgradePurchasingHandler::OnPurchase() {
    CurrentSkill().UpdateSkill();
    RefreshUpgradeDetails(true);
    engine::Log::Info("skill level : " + std::to_string(CurrentSkill().level()) + "/" +
                      std::to_string(CurrentSkill().MaxAllowedUpgradeAttemptsCount) +
                      " value : " + engine::text::FromFloat(CurrentSkill().valueRange().Value()));
}

void UpgradePurchasingHandler::OnPurchaseButtonClicked() {
    Purchase();
}

void UpgradePurchasingHandler::RefreshUpgradeDetails(bool isAnimate) {
    // The button stays off until UpgradePhaseEvaluation finds another upgrade available, so it
    // takes no clicks while the fill is running. That evaluation is reached only through
    // FillCircle.
    if (PurchaseButton) PurchaseButton->interactable = false;
    if (UpgradeNameText) UpgradeNameText->text = upgradeName;
    std::string levelText = "Level " + std::to_string(CurrentSkill().level());
    if (CurrentSkillLevelText) CurrentSkillLevelText->text = levelText;
    if (UpgradablevalueText) UpgradablevalueText->text = levelText;
    if (FillCircle) FillCircleWithValue(isAnimate);
}

void UpgradePurchasingHandler::FillCircleWithValue(bool isAnimate) {
    // The share of the phase already bought: level 3 of 5 fills 0.6 of the circle. The casts keep
    // this from being an integer division, which would give 0.
    float target = static_cast<float>(CurrentSkill().level()) /
                   static_cast<float>(CurrentSkill().MaxAllowedUpgradeAttemptsCount);
    if (!isAnimate) {
        FillCircle->SetFillAmount(target);
        UpgradePhaseEvaluation();
        return;
    }
    // An earlier fill is brought to its end first, so that two tweens do not drive the same
    // circle.
    engine::Tweens::Complete(*FillCircle);
    // The fill finishes and is evaluated even if the entry is hidden meanwhile.
    engine::Ref<UpgradePurchasingHandler> self(this);
    engine::Tweens::FillAmount(*FillCircle, target, 0.5f).OnComplete([self] {
        if (self) self->UpgradePhaseEvaluation();
    });
}

void UpgradePurchasingHandler::UpgradePhaseEvaluation() {
    if (UpgradeAvailability()) {
        if (PurchaseButton) PurchaseButton->interactable = true;
    } else {
        // Read before the phase advances, so the event carries the number of the phase just
        // completed.
        int phase = CurrentSkill().currentUpgradePhase();
        EventManager::OnUpgradePhaseCompleted.Raise(itemType, phase);
        // The limit is the last phase number, not a count: with 3, phases 0, 1 and 2 lead on and
        // phase 3 closes the entry; with 0, the entry closes after phase 0.
        if (phase < maxUpgradePhaseCount) {
            EnableNextUpgradePhase();
        } else {
            CloseUpgradePhase();
        }
    }
    // Reads the phase again because it may have advanced above. In that case the nested refresh
    // has already evaluated the new phase, and the hook gets the same number a second time.
    OnUpgradePhaseEvaluated(CurrentSkill().currentUpgradePhase());
}

void UpgradePurchasingHandler::EnableNextUpgradePhase() {
    CurrentSkill().UnlockNextUpgradePhase();
    EventManager::OnNextPhaseUpgradeEnabled.Raise(itemType, CurrentSkill().currentUpgradePhase());
    // Refreshing without animation comes straight back to UpgradePhaseEvaluation, now with the
    // level at 0 and the phase one higher.
    RefreshUpgradeDetails(false);
}

void UpgradePurchasingHandler::CloseUpgradePhase() {
    // Raised while the entry is still active, so listeners receive it before its own deactivation
    // runs.
    EventManager::OnUpgradePhaseClosed.Raise(this);
    sceneObject().SetActive(false);
}

bool UpgradePurchasingHandler::UpgradeAvailability() {
    return CurrentSkill().CanUpgrade();
}

void UpgradePurchasingHandler::OnUpgradePhaseEvaluated(int) {}

void UpgradePurchasingHandler::SetRefs() {
    engine::SceneObject& sceneObj = sceneObject();
    PurchaseButton = DeepChildComponent<engine::Button>(sceneObj, "PurchaseButton");
    // The child object is named with a capital C, unlike the field; the lookups here depend on the
    // scene's object names.
    costText = DeepChildComponent<engine::Text>(sceneObj, "CostText");
    UpgradeNameText = DeepChildComponent<engine::Text>(sceneObj, "UpgradeName");
    UpgradablevalueText = DeepChildComponent<engine::Text>(sceneObj, "UpgradablevalueText");
    FillCircle = DeepChildComponent<engine::Image>(sceneObj, "FillCircle");
    CurrentSkillLevelText = DeepChildComponent<engine::Text>(sceneObj, "CurrentSkillLevelText");
}

void UpgradePurchasingHandler::VisitFields(engine::FieldVisitor& v) {
    PurchaseableItem::VisitFields(v);
    v.Field("PurchaseButton", PurchaseButton);
    v.Range("MaxUpgradeAttemptsCount", MaxUpgradeAttemptsCount, 1, kMaxUpgradeLevels);
    v.Field("UpgradablevalueText", UpgradablevalueText);
    v.Field("CurrentSkillLevelText", CurrentSkillLevelText);
    v.Field("UpgradeNameText", UpgradeNameText);
    v.Field("FillCircle", FillCircle);
    v.Field("upgradeName", upgradeName);
}
