#pragma once

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "game/economy/UpgradePurchasingHandler.h"

#include <vector>

// The upgrade panel: at the first frame it may open with up to two entries, drawn at random
// among those still open; it closes on skip, on game start, or when no shown entry is left.
class SkillUpgradeManager : public engine::Behaviour {
public:
    void SetRefs();
    void Init();
    void OnUpgradePhaseClosed(UpgradePurchasingHandler* upgradeUI);
    void ShowUpgradePanel();
    void CloseUpgradePanel();

    const std::vector<engine::Ref<UpgradePurchasingHandler>>& entries() const { return UpgradeUIs; }

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnStart() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    bool AnyEntryActive() const;

    engine::Ref<engine::SceneObject> UpgradePanel;
    std::vector<engine::Ref<UpgradePurchasingHandler>> UpgradeUIs;
    engine::Ref<engine::Button> SkipButton;
};
