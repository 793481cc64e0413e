#pragma once

#include "engine/core/Object.h"
#include "engine/services/AdTypes.h"

#include <functional>
#include <memory>
#include <string>

namespace engine::ads {

class SimulatedAdNetwork;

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

} // namespace engine::ads
