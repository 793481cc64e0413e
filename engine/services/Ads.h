#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/services/AdSettings.h"
#include "engine/services/AdTypes.h"

#include <functional>
#include <memory>
#include <string>

namespace engine::ads {

class SimulatedAdNetwork;

// Events every ad format raises once it is on screen.
class AdEvents {
public:
    Event<const AdValue&> paid;
    Event<> impressionRecorded;
    Event<> clicked;
    Event<> fullScreenOpened;
    Event<> fullScreenClosed;
};

// A banner kept on screen at the top or bottom while it holds a loaded ad.
class BannerView : public AdEvents {
public:
    static std::shared_ptr<BannerView> Create(std::string adUnitId, AdSize size, AdPosition position);

    Event<> loaded;
    Event<const AdError&> loadFailed;

    void LoadAd(const AdRequest& request);
    // Takes the banner off the screen for good; nothing more is raised.
    void Destroy();
    const ResponseInfo& GetResponseInfo() const { return response_; }

    const std::string& adUnitId() const { return unit_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool isLoaded() const { return loaded_ && !destroyed_; }
    bool destroyed() const { return destroyed_; }

private:
    friend class SimulatedAdNetwork;
    BannerView(std::string unit, AdSize size, AdPosition position)
        : unit_(std::move(unit)), size_(size), position_(position) {}

    std::string unit_;
    AdSize size_;
    AdPosition position_;
    ResponseInfo response_;
    bool loaded_ = false;
    bool destroyed_ = false;
    std::weak_ptr<SimulatedAdNetwork> network_;
    std::weak_ptr<BannerView> self_;
};

// An interstitial or rewarded ad: loaded once, shown at most once.
class FullScreenAd : public AdEvents {
public:
    Event<const AdError&> fullScreenFailed;

    // Loaded, not yet shown, not destroyed.
    bool CanShowAd() const;
    void Destroy();
    const ResponseInfo& GetResponseInfo() const { return response_; }
    const std::string& adUnitId() const { return unit_; }
    AdFormat format() const { return format_; }

protected:
    FullScreenAd(AdFormat format, std::string unit) : format_(format), unit_(std::move(unit)) {}
    void ShowAd(std::function<void(const Reward&)> onReward);

private:
    friend class SimulatedAdNetwork;
    AdFormat format_;
    std::string unit_;
    ResponseInfo response_;
    bool shown_ = false;
    bool destroyed_ = false;
    std::weak_ptr<SimulatedAdNetwork> network_;
    std::weak_ptr<FullScreenAd> self_;
};

// Load results arrive on the main thread in a later frame: the ad, or null and the error.
// With an owner given, the result is dropped if the owner has been destroyed meanwhile.
class InterstitialAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, const AdError*)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done,
                     const Object* owner = nullptr);
    void Show() { ShowAd(nullptr); }

private:
    friend class SimulatedAdNetwork;
    explicit InterstitialAd(std::string unit) : FullScreenAd(AdFormat::Interstitial, std::move(unit)) {}
};

class RewardedAd : public FullScreenAd {
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, const AdError*)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done,
                     const Object* owner = nullptr);
    // onReward runs when the user has watched long enough to earn the reward.
    void Show(std::function<void(const Reward&)> onReward) { ShowAd(std::move(onReward)); }

private:
    friend class SimulatedAdNetwork;
    explicit RewardedAd(std::string unit) : FullScreenAd(AdFormat::Rewarded, std::move(unit)) {}
};

// The ads service of the process. It answers through the simulated network built from the
// ads settings; its results and events are delivered on the main thread, once a frame.
class MobileAds {
public:
    // Starts over with a network for these settings; whatever was pending is dropped.
    static void Configure(AdSettings settings);
    static SimulatedAdNetwork& network();
    static const AdSettings& settings();
    static void SetRaiseEventsOnMainThread(bool on);
    static void Initialize(std::function<void(const InitializationStatus&)> done);
};

} // namespace engine::ads
