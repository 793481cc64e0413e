#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

class AdmobAdsScript;

// A button that shows a rewarded ad and pays coins for every reward earned.
class WatchAdButton : public engine::Button {
public:
    static constexpr int RewardCoins = 100;

    // A press asks for an ad instead of running the bound click callbacks.
    void OnPointerClick() override;
    void GiveReward();
    void RewardAdFailed();

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnStart() override;

private:
    engine::Ref<AdmobAdsScript> admobAdsScript;
};
