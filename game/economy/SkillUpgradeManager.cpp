/*
 * Decides whether the upgrade panel opens and which entries it offers. Activation hides everything
 * and subscribes to the flow events; OnStart then draws against the configured chance and may open
 * the panel. Showing an entry activates it, and an entry that has used up its phases reports back
 * through OnUpgradePhaseClosed, which drops it from UpgradeUIs. That list can therefore shrink
 * while ShowUpgradePanel is still running.
 */
#include "game/economy/SkillUpgradeManager.h"

#include "engine/ui/Button.h"
#include "game/economy/EconomyConfig.h"
#include "game/economy/UpgradePurchasingHandler.h"
#include "game/flow/EventManager.h"
#include "game/level/TransformExtensions.h"
#include "game/progress/PlayerConfig.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {
// Identifies the click listener this manager adds to its skip button.
char kSkipTag;
} // namespace

void SkillUpgradeManager::OnActivate() {
    Init();
    EventManager::OnGameStarted.Subscribe(this, &SkillUpgradeManager::CloseUpgradePanel);
    EventManager::OnUpgradePhaseClosed.Subscribe(this, &SkillUpgradeManager::OnUpgradePhaseClosed);
}

void SkillUpgradeManager::OnDeactivate() {
    // The skip listener holds a plain pointer to this manager, and Init adds it anew at each
    // activation, so it is taken off here.
    if (SkipButton) SkipButton->onClick.RemoveAllListeners();
    EventManager::OnGameStarted.Unsubscribe(this, &SkillUpgradeManager::CloseUpgradePanel);
    EventManager::OnUpgradePhaseClosed.Unsubscribe(this, &SkillUpgradeManager::OnUpgradePhaseClosed);
}

void SkillUpgradeManager::Init() {
    // Entries start hidden so that only those picked in ShowUpgradePanel go through their
    // activation.
    for (auto& ui : UpgradeUIs)
        if (ui) ui->sceneObject().SetActive(false);
    if (UpgradePanel) UpgradePanel->SetActive(false);
    if (SkipButton) SkipButton->onClick.AddListener(this, &kSkipTag, [this] { CloseUpgradePanel(); });
}

void SkillUpgradeManager::OnStart() {
    PlayerConfig* config = economy::Config();
    // Without a configuration the chance is 1. With 0.25, the panel opens for draws below 0.25.
    float chance = config ? config->skillUpgradeData.UpgradePanalShowChance : 1.0f;
    if (engine::Random::value() < chance) ShowUpgradePanel();
}

void SkillUpgradeManager::ShowUpgradePanel() {
    if (UpgradePanel) UpgradePanel->SetActive(true);

    // Each entry gets a fresh random key and sorting by the key shuffles them. Working on this
    // copy keeps the order intact when an entry is erased from UpgradeUIs during the loop below.
    std::vector<std::pair<std::string, engine::Ref<UpgradePurchasingHandler>>> shuffled;
    for (auto& ui : UpgradeUIs)
        shuffled.emplace_back(engine::Random::NewGuid(), ui);
    std::stable_sort(shuffled.begin(), shuffled.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    // An entry with no phase left closes during its own activation and leaves UpgradeUIs,
    // so the count is taken anew before each pass.
    for (std::size_t i = 0; i < 2 && i < shuffled.size() && i < UpgradeUIs.size(); ++i)
        if (UpgradePurchasingHandler* ui = shuffled[i].second.get()) ui->sceneObject().SetActive(true);

    if (!AnyEntryActive()) CloseUpgradePanel();
}

void SkillUpgradeManager::OnUpgradePhaseClosed(UpgradePurchasingHandler* upgradeUI) {
    auto it =
        std::find_if(UpgradeUIs.begin(), UpgradeUIs.end(),
                     [&](const engine::Ref<UpgradePurchasingHandler>& r) { return r.get() == upgradeUI; });
    if (it == UpgradeUIs.end()) return;
    // The entry raises this event before it deactivates itself, so it still counts as active here;
    // it must leave the list before AnyEntryActive is asked, or the panel would stay open for it.
    UpgradeUIs.erase(it);
    if (!AnyEntryActive()) CloseUpgradePanel();
}

void SkillUpgradeManager::CloseUpgradePanel() {
    if (UpgradePanel) UpgradePanel->SetActive(false);
}

bool SkillUpgradeManager::AnyEntryActive() const {
    return std::any_of(
        UpgradeUIs.begin(), UpgradeUIs.end(),
        [](const engine::Ref<UpgradePurchasingHandler>& r) { return r && r->sceneObject().activeFlag(); });
}

// Collects the entries below this object and lets each find its own parts. The panel is looked up
// by its object name, so renaming it in the scene leaves UpgradePanel null.
void SkillUpgradeManager::SetRefs() {
    UpgradeUIs.clear();
    for (UpgradePurchasingHandler* ui : sceneObject().GetComponentsInChildren<UpgradePurchasingHandler>())
        UpgradeUIs.emplace_back(ui);
    for (auto& ui : UpgradeUIs)
        ui->SetRefs();
    engine::Transform* panel = TransformExtensions::FindDeepChild(transform(), "Upgrade Panel");
    UpgradePanel = panel ? &panel->sceneObject() : nullptr;
}

void SkillUpgradeManager::VisitFields(engine::FieldVisitor& v) {
    v.Field("UpgradePanel", UpgradePanel);
    v.Field("UpgradeUIs", UpgradeUIs);
    v.Field("SkipButton", SkipButton);
}
