#include "game/ads/WatchAdButton.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/ads/AdmobAdsScript.h"
#include "game/economy/CurrencyManager.h"

void WatchAdButton::OnActivate() {
    AdmobAdsScript::OnRewardAdPlayed.Subscribe(this, &WatchAdButton::GiveReward);
    AdmobAdsScript::OnRewardAdFailedToPlay.Subscribe(this, &WatchAdButton::RewardAdFailed);
    engine::Button::OnActivate();
}

void WatchAdButton::OnDeactivate() {
    AdmobAdsScript::OnRewardAdPlayed.Unsubscribe(this, &WatchAdButton::GiveReward);
    AdmobAdsScript::OnRewardAdFailedToPlay.Unsubscribe(this, &WatchAdButton::RewardAdFailed);
    engine::Button::OnDeactivate();
}

void WatchAdButton::OnStart() {
    admobAdsScript = engine::FindFirst<AdmobAdsScript>();
    if (admobAdsScript) admobAdsScript->LoadRewardedAd();
    engine::Button::OnStart();
}

void WatchAdButton::OnPointerClick() {
    interactable = false;
    if (!admobAdsScript) {
        // No ads in this scene: refused like an ad that is not ready, so the button stays usable.
        engine::Log::Info("Rewarded ad not ready");
        interactable = true;
        return;
    }
    // A refusal comes back within this call and makes the button interactable again.
    admobAdsScript->ShowRewardedAd();
}

void WatchAdButton::GiveReward() {
    CurrencyManager::AddCoins(RewardCoins);
    interactable = true;
    if (admobAdsScript) admobAdsScript->LoadRewardedAd();
}

void WatchAdButton::RewardAdFailed() {
    interactable = true;
    if (admobAdsScript) admobAdsScript->LoadRewardedAd();
}
