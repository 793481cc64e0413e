/*
 * Loads, shows and releases the banner, interstitial and rewarded ads, and logs their events.
 * Starting the scene brings up the banner and, on some levels, an interstitial that shows itself
 * as soon as it has loaded. A rewarded ad is loaded ahead and held until ShowRewardedAd is called,
 * and the outcome goes out through the two static events. Each format keeps at most one ad in its
 * shared pointer, and the old one is destroyed before another is requested.
 */
#include "game/ads/AdmobAdsScript.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/flow/GameManager.h"

using engine::Log;
using namespace engine::ads;

namespace {

// A load can fail without an error object, so null gives an empty text.
std::string Text(const AdError* error) {
    return error ? error->ToString() : std::string();
}

// The lines every format writes for the events of an ad on screen; `kind` starts each line.
void LogScreenEvents(AdEvents& ad, const std::string& kind) {
    // Only the address of tag is used, never its value. The handlers below copy kind, since they
    // run long after this call has returned.
    static const char tag = 0;
    ad.paid.Subscribe(&ad, &tag, [kind](const AdValue& v) {
        Log::Info(kind + " paid " + std::to_string(v.value) + " " + v.currencyCode + ".");
    });
    ad.impressionRecorded.Subscribe(&ad, &tag, [kind] { Log::Info(kind + " recorded an impression."); });
    ad.clicked.Subscribe(&ad, &tag, [kind] { Log::Info(kind + " was clicked."); });
    ad.fullScreenOpened.Subscribe(&ad, &tag, [kind] { Log::Info(kind + " full screen content opened."); });
    ad.fullScreenClosed.Subscribe(&ad, &tag, [kind] { Log::Info(kind + " full screen content closed."); });
}

void LogFullScreenEvents(FullScreenAd& ad, const std::string& kind) {
    static const char tag = 0;
    LogScreenEvents(ad, kind);
    ad.fullScreenFailed.Subscribe(&ad, &tag, [kind](const AdError& e) {
        Log::Error(kind + " failed to open full screen content with error : " + e.ToString());
    });
}

} // namespace

AdmobAdsScript::AdmobAdsScript() {
    // The settings are copied once here, so a later change to them does not reach a controller
    // that already exists.
    const AdSettings& s = MobileAds::settings();
    appId = s.appId;
    bannerId = s.bannerId;
    interId = s.interstitialId;
    rewardedId = s.rewardedId;
    nativeId = s.nativeId;
    keyword = s.keyword;
}

void AdmobAdsScript::OnCreate() {
    MobileAds::SetRaiseEventsOnMainThread(true);
    MobileAds::Initialize([](const InitializationStatus&) { Log::Info("Ads Initialised !!"); });
}

void AdmobAdsScript::OnStart() {
    LoadBannerAd();
    LoadAndShowInterstitialAd();
}

void AdmobAdsScript::OnDeactivate() {
    DestroyBannerAd();
}

AdRequest AdmobAdsScript::Request() const {
    return AdRequest().AddKeyword(keyword);
}

// --- banner

void AdmobAdsScript::LoadBannerAd() {
    // The order matters: the view must exist before it can be listened to, and the handlers must
    // be in place before LoadAd so that no loaded or failed event is missed.
    CreateBannerView();
    ListenToBannerEvents();
    AdRequest request = Request();
    Log::Info("Loading banner Ad !!");
    bannerView->LoadAd(request);
}

void AdmobAdsScript::CreateBannerView() {
    // An earlier view is taken down first, so that two banners never share the bottom of the
    // screen.
    if (bannerView) DestroyBannerAd();
    bannerView = BannerView::Create(bannerId, AdSize::Banner(), AdPosition::Bottom);
}

void AdmobAdsScript::ListenToBannerEvents() {
    if (!bannerView) return;
    static const char tag = 0;
    // The handlers stored in the banner capture a plain pointer. A shared pointer there would make
    // the banner keep itself alive.
    BannerView* banner = bannerView.get();
    banner->loaded.Subscribe(banner, &tag, [banner] {
        Log::Info("Banner view loaded an ad with response : " + banner->GetResponseInfo().ToString());
    });
    banner->loadFailed.Subscribe(banner, &tag, [](const AdError& e) {
        Log::Error("Banner view failed to load an ad with error : " + e.ToString());
    });
    LogScreenEvents(*banner, "Banner view");
}

void AdmobAdsScript::DestroyBannerAd() {
    if (!bannerView) return;
    Log::Info("Destroying banner Ad");
    bannerView->Destroy();
    // Clearing the pointer makes a repeated call return early, and lets CreateBannerView see that
    // there is nothing to take down.
    bannerView.reset();
}

// --- interstitial

void AdmobAdsScript::LoadAndShowInterstitialAd() {
    // The scene with build index 0 gets no interstitial.
    if (engine::Scenes::ActiveBuildIndex() == 0) return;
    // The level number is the level flow's: a scene without one has no level to count.
    const GameManager* flow = GameManager::instance.get();
    // Levels 2 and 4 load an ad, levels 1 and 3 do not; a level number of 0 would count as even.
    if (flow && flow->GetCurrentLevel() % 2 == 0) LoadInterstitialAd();
}

void AdmobAdsScript::LoadInterstitialAd() {
    // The held ad goes before the new request is made, so if the load fails the pointer stays
    // empty and ShowInterstitialAd only logs.
    if (interstitialAd) {
        interstitialAd->Destroy();
        interstitialAd.reset();
    }
    // With this controller as the owner, a result that arrives after the scene has gone is dropped.
    InterstitialAd::Load(
        interId, Request(),
        [this](const std::shared_ptr<InterstitialAd>& ad, const AdError* error) {
            if (!ad || error) {
                Log::Info("Interstitial ad failed to load" + Text(error));
                return;
            }
            Log::Info("Interstitial ad loaded !!" + ad->GetResponseInfo().ToString());
            // Stored first because ShowInterstitialAd reads the member, and subscribed before
            // showing so that the opening is logged too.
            interstitialAd = ad;
            InterstitialEvent(ad);
            ShowInterstitialAd();
        },
        this);
}

void AdmobAdsScript::ShowInterstitialAd() {
    if (interstitialAd && interstitialAd->CanShowAd()) {
        interstitialAd->Show();
    } else {
        Log::Info("Intersititial ad not ready!!");
    }
}

void AdmobAdsScript::InterstitialEvent(const std::shared_ptr<InterstitialAd>& ad) {
    if (ad) LogFullScreenEvents(*ad, "Interstitial ad");
}

// --- rewarded

void AdmobAdsScript::LoadRewardedAd() {
    if (rewardedAd) {
        rewardedAd->Destroy();
        rewardedAd.reset();
    }
    RewardedAd::Load(
        rewardedId, Request(),
        [this](const std::shared_ptr<RewardedAd>& ad, const AdError* error) {
            if (!ad || error) {
                Log::Info("Rewarded failed to load" + Text(error));
                return;
            }
            Log::Info("Rewarded ad loaded !!");
            // Unlike the interstitial, the ad is not shown here; it waits for ShowRewardedAd.
            rewardedAd = ad;
            RewardedAdEvents(ad);
        },
        this);
}

void AdmobAdsScript::ShowRewardedAd() {
    if (rewardedAd && rewardedAd->CanShowAd()) {
        // The reward's own type and amount do not matter: the buttons pay a fixed sum.
        rewardedAd->Show([](const Reward&) {
            Log::Info("Give reward to player !!");
            // Raised from the reward callback, not when the ad opens. WatchAdButton answers it by
            // paying the coins and loading the next ad.
            OnRewardAdPlayed.Raise();
        });
        return;
    }
    Log::Info("Rewarded ad not ready");
    // Raised before this method returns, so the caller's handler has already run when control
    // comes back to it.
    OnRewardAdFailedToPlay.Raise();
}

void AdmobAdsScript::RewardedAdEvents(const std::shared_ptr<RewardedAd>& ad) {
    if (ad) LogFullScreenEvents(*ad, "Rewarded ad");
}
