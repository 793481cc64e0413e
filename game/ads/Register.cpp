/*
 * Enters the ads and analytics behaviours in the engine's type registry under fixed names. The
 * strings stand apart from the C++ identifiers, so renaming a class or method leaves its
 * registered name as it was.
 */
#include "game/ads/Register.h"

#include "engine/core/Types.h"
#include "game/ads/AdmobAdsScript.h"
#include "game/ads/FirebaseInit.h"
#include "game/ads/WatchAdButton.h"

void RegisterAdsTypes() {
    auto& types = engine::TypeRegistry::instance();
    // InterstitialEvent and RewardedAdEvents, which take an ad object, are not bound by name.
    types.Add<AdmobAdsScript>("AdmobAdsScript")
        .Method("LoadBannerAd", &AdmobAdsScript::LoadBannerAd)
        .Method("CreateBannerView", &AdmobAdsScript::CreateBannerView)
        .Method("ListenToBannerEvents", &AdmobAdsScript::ListenToBannerEvents)
        .Method("DestroyBannerAd", &AdmobAdsScript::DestroyBannerAd)
        .Method("LoadAndShowInterstitialAd", &AdmobAdsScript::LoadAndShowInterstitialAd)
        .Method("LoadInterstitialAd", &AdmobAdsScript::LoadInterstitialAd)
        .Method("ShowInterstitialAd", &AdmobAdsScript::ShowInterstitialAd)
        .Method("LoadRewardedAd", &AdmobAdsScript::LoadRewardedAd)
        .Method("ShowRewardedAd", &AdmobAdsScript::ShowRewardedAd);
    types.Add<WatchAdButton>("WatchAdButton")
        .Method("OnPointerClick", &WatchAdButton::OnPointerClick)
        .Method("GiveReward", &WatchAdButton::GiveReward)
        .Method("RewardAdFailed", &WatchAdButton::RewardAdFailed);
    // No methods to bind: its work is done in Awake.
    types.Add<FirebaseInit>("FirebaseInit");
}
