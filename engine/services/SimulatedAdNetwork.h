#pragma once

#include "engine/services/AdSettings.h"
#include "engine/services/Ads.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine::ads {

// A local stand-in for the ad network: fill, failures, rewards and closing follow the
// settings, and every answer comes in a later frame, when Pump runs on the main thread.
// Each request and result goes to the trace ("ad_request", "ad_loaded", "ad_failed", ...).
class SimulatedAdNetwork : public std::enable_shared_from_this<SimulatedAdNetwork> {
public:
    explicit SimulatedAdNetwork(AdSettings settings) : settings_(std::move(settings)) {}

    const AdSettings& settings() const { return settings_; }
    bool raiseEventsOnMainThread = false;

    // Runs what is due by this frame.
    void Pump(std::int64_t frame);
    std::size_t pendingCount() const { return tasks_.size(); }

    // --- what the desktop player draws and lets the user do
    struct Showing {
        AdFormat format;
        std::string adUnitId;
        std::int64_t openedFrame = 0;
        bool rewardEarned = false;
        bool closing = false;
    };
    const std::optional<Showing>& showing() const { return showing_; }
    std::vector<std::shared_ptr<BannerView>> visibleBanners() const;
    // The same without a list, for the picture of each frame.
    template <class F> void ForEachVisibleBanner(F&& visit) const {
        for (auto& w : banners_)
            if (auto b = w.lock(); b && b->isLoaded()) visit(*b);
    }
    // The user closes the full-screen ad (before its reward, if it has not come yet).
    void CloseShowingAd();
    void ClickShowingAd();
    void ClickBanner(BannerView& banner);

    // --- used by the ad objects
    void Initialize(std::function<void(const InitializationStatus&)> done);
    void Register(const std::shared_ptr<BannerView>& banner);
    void LoadBanner(BannerView& banner, const AdRequest& request);
    void DestroyBanner(BannerView& banner);
    using FullScreenDone = std::function<void(std::shared_ptr<FullScreenAd>, const AdError*)>;
    void LoadFullScreen(AdFormat format, const std::string& adUnitId, const AdRequest& request,
                        FullScreenDone done, const Object* owner);
    void Show(FullScreenAd& ad, std::function<void(const Reward&)> onReward);
    void DestroyFullScreen(FullScreenAd& ad);

private:
    struct Task {
        std::int64_t due;
        std::uint64_t seq;
        std::function<void()> run;
    };
    void After(int frames, std::function<void()> run);
    std::int64_t Now() const;
    // The next of a per-request list of outcomes; the last one repeats.
    static bool Next(const std::vector<bool>& outcomes, std::size_t& counter);
    std::optional<AdError> CheckRequest(AdFormat format, const std::string& adUnitId) const;
    ResponseInfo NewResponse();
    void Open(const std::shared_ptr<FullScreenAd>& ad, std::function<void(const Reward&)> onReward,
              std::uint64_t show);
    void Close(const std::shared_ptr<FullScreenAd>& ad, std::uint64_t show);

    AdSettings settings_;
    std::vector<Task> tasks_;
    std::uint64_t nextSeq_ = 0;
    std::int64_t frame_ = 0;
    std::size_t fillCount_[3] = {0, 0, 0};
    std::size_t rewardCount_ = 0;
    std::uint64_t responses_ = 0;
    std::uint64_t shows_ = 0; // identifies the current show, so stale steps of an earlier one do nothing
    std::optional<Showing> showing_;
    std::weak_ptr<FullScreenAd> showingAd_;
    std::vector<std::weak_ptr<BannerView>> banners_;
};

} // namespace engine::ads
