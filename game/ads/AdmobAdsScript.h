#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/services/Ads.h"

#include <memory>
#include <string>

// The scene's ads controller: a banner for as long as the scene lives, an interstitial at the
// start of every even level, and rewarded ads on request. Every ad event goes to the debug log.
class AdmobAdsScript : public engine::Behaviour {
public:
    // The account's identifiers and the request keyword come from the ads settings file.
    AdmobAdsScript();

    std::string appId;

    // Raised when the user has earned a rewarded ad's reward.
    static inline engine::OwnedEvent<AdmobAdsScript> OnRewardAdPlayed;
    // Raised at once when a rewarded ad was asked for and none was ready.
    static inline engine::OwnedEvent<AdmobAdsScript> OnRewardAdFailedToPlay;

    void LoadBannerAd();
    void CreateBannerView();
    void ListenToBannerEvents();
    void DestroyBannerAd();

    void LoadAndShowInterstitialAd();
    void LoadInterstitialAd();
    void ShowInterstitialAd();
    void InterstitialEvent(const std::shared_ptr<engine::ads::InterstitialAd>& ad);

    void LoadRewardedAd();
    void ShowRewardedAd();
    void RewardedAdEvents(const std::shared_ptr<engine::ads::RewardedAd>& ad);

    const std::shared_ptr<engine::ads::BannerView>& banner() const { return bannerView; }
    const std::shared_ptr<engine::ads::InterstitialAd>& interstitial() const { return interstitialAd; }
    const std::shared_ptr<engine::ads::RewardedAd>& rewarded() const { return rewardedAd; }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDeactivate() override;

private:
    engine::ads::AdRequest Request() const;

    std::string bannerId;
    std::string interId;
    std::string rewardedId;
    std::string nativeId;
    std::string keyword;

    std::shared_ptr<engine::ads::BannerView> bannerView;
    std::shared_ptr<engine::ads::InterstitialAd> interstitialAd;
    std::shared_ptr<engine::ads::RewardedAd> rewardedAd;
};
