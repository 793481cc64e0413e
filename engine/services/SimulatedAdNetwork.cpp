/*
 * Plays the part of an ad network by queueing steps that Pump runs in later frames. A load settles
 * its outcome from the settings when it is requested and reports it when its step runs. A
 * full-screen ad goes from Show to Open, then perhaps a reward, then Close, and showing_,
 * showingAd_ and the show number tell these steps whether their show is still the current one.
 * Steps hold ads by weak pointer, so releasing an ad silences what was still queued for it.
 */
#include "engine/services/SimulatedAdNetwork.h"

#include "engine/core/Trace.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine::ads {

namespace {

void TraceAd(const char* type, AdFormat format, const std::string& unit, TraceFields extra = {}) {
    if (!Trace::enabled()) return;
    TraceFields f{{"format", std::string(FormatName(format))}, {"adUnitId", unit}};
    for (auto& e : extra)
        f.push_back(std::move(e));
    Trace::Emit(type, f);
}

// The set is sorted, so the same keywords give the same text in whatever order they were added:
// "b" and "a" become "a,b".
std::string Join(const std::set<std::string>& words) {
    std::string out;
    for (auto& w : words)
        out += (out.empty() ? "" : ",") + w;
    return out;
}

AdValue Value(const FormatSimulation& sim) {
    return {sim.paidValue, sim.currencyCode};
}

} // namespace

// Without a world, time stands at the frame last pumped.
std::int64_t SimulatedAdNetwork::Now() const {
    return World::current() ? World::current()->frameCount() : frame_;
}

void SimulatedAdNetwork::After(int frames, std::function<void()> run) {
    // A delay of 0 or less counts as one frame, so a callback does not run inside the call that
    // asked for it. At frame 10, delays 0 and 1 both come due at 11.
    tasks_.push_back({Now() + std::max(frames, 1), nextSeq_++, std::move(run)});
}

void SimulatedAdNetwork::Pump(std::int64_t frame) {
    frame_ = frame;
    // Steps run in the order they were scheduled; steps they schedule wait for a later frame.
    std::vector<Task> due;
    auto split =
        std::stable_partition(tasks_.begin(), tasks_.end(), [&](const Task& t) { return t.due > frame; });
    // Due steps leave tasks_ before any runs, because a running step may call After, and growing
    // the vector would invalidate a loop over it.
    std::move(split, tasks_.end(), std::back_inserter(due));
    tasks_.erase(split, tasks_.end());
    // Order is by seq, not by due frame: if a pump finds both overdue, seq 3 due at 12 runs before
    // seq 5 due at 10.
    std::sort(due.begin(), due.end(), [](const Task& a, const Task& b) { return a.seq < b.seq; });
    // Steps capture a plain this, so the network must be owned by a shared_ptr and stay alive
    // until the loop ends.
    auto self = shared_from_this(); // a step may reconfigure the service
    for (Task& t : due)
        t.run();
}

// With {false, true} the calls give false, true, true and so on. An empty list means success and
// leaves the counter alone.
bool SimulatedAdNetwork::Next(const std::vector<bool>& outcomes, std::size_t& counter) {
    if (outcomes.empty()) return true;
    bool v = outcomes[std::min(counter, outcomes.size() - 1)];
    ++counter;
    return v;
}

std::optional<AdError> SimulatedAdNetwork::CheckRequest(AdFormat format, const std::string& unit) const {
    if (unit.empty() || unit != settings_.unitId(format))
        return AdError{1, "simulated",
                       "Invalid ad unit ID '" + unit + "' for a " + FormatName(format) + " ad."};
    return std::nullopt;
}

ResponseInfo SimulatedAdNetwork::NewResponse() {
    return {"sim-" + std::to_string(++responses_), "simulated"};
}

void SimulatedAdNetwork::Initialize(std::function<void(const InitializationStatus&)> done) {
    if (Trace::enabled())
        Trace::Emit("ad_init", {{"appId", settings_.appId}, {"mainThread", raiseEventsOnMainThread}});
    After(settings_.initDelayFrames, [done = std::move(done)] {
        if (done) done(InitializationStatus{});
    });
}

// --- banners

void SimulatedAdNetwork::Register(const std::shared_ptr<BannerView>& banner) {
    banner->network_ = weak_from_this();
    // Entries of released banners are dropped here, which keeps the list from growing with each
    // banner made.
    std::erase_if(banners_, [](auto& w) { return w.expired(); });
    banners_.push_back(banner);
}

std::vector<std::shared_ptr<BannerView>> SimulatedAdNetwork::visibleBanners() const {
    std::vector<std::shared_ptr<BannerView>> out;
    for (auto& w : banners_)
        if (auto b = w.lock(); b && b->isLoaded()) out.push_back(b);
    return out;
}

void SimulatedAdNetwork::LoadBanner(BannerView& banner, const AdRequest& request) {
    const FormatSimulation& sim = settings_.banner;
    TraceAd("ad_request", AdFormat::Banner, banner.unit_, {{"keywords", Join(request.keywords)}});
    std::optional<AdError> error = CheckRequest(AdFormat::Banner, banner.unit_);
    // A refused unit ID stops before Next, so it does not use up one of the configured fill
    // outcomes.
    bool fill = !error && Next(sim.fill, fillCount_[0]);
    if (!error && !fill) error = AdError{sim.errorCode, "simulated", sim.error};
    After(sim.delayFrames, [this, weak = banner.self_, error, sim] {
        auto b = weak.lock();
        if (!b || b->destroyed_) return;
        if (error) {
            TraceAd("ad_failed", AdFormat::Banner, b->unit_,
                    {{"code", static_cast<long long>(error->code)}, {"message", error->message}});
            b->loadFailed.Raise(*error);
            return;
        }
        b->loaded_ = true;
        b->response_ = NewResponse();
        TraceAd("ad_loaded", AdFormat::Banner, b->unit_, {{"responseId", b->response_.responseId}});
        b->loaded.Raise();
        // The impression and payment follow one frame after loaded, and the banner is checked
        // again because a loaded handler may have destroyed it.
        After(1, [weak, sim] {
            auto b = weak.lock();
            if (!b || b->destroyed_) return;
            b->impressionRecorded.Raise();
            b->paid.Raise(Value(sim));
        });
    });
}

void SimulatedAdNetwork::DestroyBanner(BannerView& banner) {
    TraceAd("ad_destroyed", AdFormat::Banner, banner.unit_);
}

void SimulatedAdNetwork::ClickBanner(BannerView& banner) {
    if (!banner.isLoaded()) return;
    After(1, [weak = banner.self_] {
        if (auto b = weak.lock(); b && !b->destroyed_) b->clicked.Raise();
    });
}

// --- full-screen ads

void SimulatedAdNetwork::LoadFullScreen(AdFormat format, const std::string& unit, const AdRequest& request,
                                        FullScreenDone done, const Object* owner) {
    const FormatSimulation& sim = settings_.simulation(format);
    TraceAd("ad_request", format, unit, {{"keywords", Join(request.keywords)}});
    std::optional<AdError> error = CheckRequest(format, unit);
    // The format's number indexes fillCount_, so it must stay below 3. Each format thus walks its
    // own fill list.
    bool fill = !error && Next(sim.fill, fillCount_[static_cast<int>(format)]);
    if (!error && !fill) error = AdError{sim.errorCode, "simulated", sim.error};
    std::weak_ptr<detail::Life> life;
    if (owner) life = owner->life();
    After(sim.delayFrames,
          [this, format, unit, error, done = std::move(done), life, owned = owner != nullptr] {
              if (owned && life.expired()) return;
              if (error) {
                  TraceAd("ad_failed", format, unit,
                          {{"code", static_cast<long long>(error->code)}, {"message", error->message}});
                  // The error lives inside this step, so a callback that needs it later must copy
                  // it.
                  done(nullptr, &*error);
                  return;
              }
              std::shared_ptr<FullScreenAd> ad;
              // The constructors are private and open to this class as a friend, which make_shared
              // could not use, hence the plain new.
              if (format == AdFormat::Interstitial)
                  ad.reset(new InterstitialAd(unit));
              else
                  ad.reset(new RewardedAd(unit));
              ad->network_ = weak_from_this();
              ad->self_ = ad;
              ad->response_ = NewResponse();
              TraceAd("ad_loaded", format, unit, {{"responseId", ad->response_.responseId}});
              // The network keeps no strong reference, so the ad is gone after this call unless
              // the callback stores it.
              done(ad, nullptr);
          });
}

void SimulatedAdNetwork::Show(FullScreenAd& ad, std::function<void(const Reward&)> onReward) {
    const FormatSimulation& sim = settings_.simulation(ad.format_);
    std::optional<AdError> error;
    if (showing_ && showingAd_.expired()) {
        // The showing ad was released without being destroyed: its screen is gone with it.
        showing_.reset();
    }
    if (!ad.CanShowAd()) {
        error = AdError{4, "simulated", "The ad has already been shown or was destroyed."};
    } else if (showing_) {
        error = AdError{5, "simulated", "Another full-screen ad is showing."};
    } else if (!sim.showError.empty()) {
        error = AdError{0, "simulated", sim.showError};
    }
    // Only a successful attempt advances shows_. A refused one must not, or the steps of the ad
    // now on screen would be taken for stale.
    std::uint64_t show = error ? 0 : ++shows_;
    ad.shown_ = true; // an ad gets one attempt, shown or not
    if (!error) {
        // The screen is claimed at once though Open runs a frame later, so a second ad shown in
        // the same frame is refused with code 5.
        showing_ = Showing{ad.format_, ad.unit_, Now() + 1};
        showingAd_ = ad.self_;
    }
    After(1, [this, weak = ad.self_, error, show, onReward = std::move(onReward)]() mutable {
        auto a = weak.lock();
        if (!a) return;
        if (error) {
            TraceAd("ad_show_failed", a->format_, a->unit_, {{"message", error->message}});
            a->fullScreenFailed.Raise(*error);
            return;
        }
        Open(a, std::move(onReward), show);
    });
}

void SimulatedAdNetwork::Open(const std::shared_ptr<FullScreenAd>& ad,
                              std::function<void(const Reward&)> onReward, std::uint64_t show) {
    // Destroying the ad between Show and this step clears showing_, and then no opening events are
    // raised.
    if (show != shows_ || !showing_ || ad->destroyed_) return;
    const FormatSimulation& sim = settings_.simulation(ad->format_);
    TraceAd("ad_shown", ad->format_, ad->unit_);
    ad->fullScreenOpened.Raise();
    ad->impressionRecorded.Raise();
    ad->paid.Raise(Value(sim));
    std::weak_ptr<FullScreenAd> weak = ad;
    // The reward must come strictly before the close: with both at 30 frames there is none. Next
    // is asked first, so such a show still uses up an outcome.
    if (ad->format_ == AdFormat::Rewarded && Next(sim.earnReward, rewardCount_) &&
        sim.rewardAfterFrames < sim.closeAfterFrames) {
        After(sim.rewardAfterFrames, [this, weak, show, sim, onReward = std::move(onReward)] {
            auto a = weak.lock();
            // Once the user has asked to close, closing is set, and a reward due before the close
            // step runs is forfeited.
            if (!a || a->destroyed_ || show != shows_ || !showing_ || showing_->closing) return;
            showing_->rewardEarned = true;
            Reward r{sim.rewardType, sim.rewardAmount};
            TraceAd("ad_reward", a->format_, a->unit_, {{"rewardType", r.type}, {"amount", r.amount}});
            if (onReward) onReward(r);
        });
    }
    After(sim.closeAfterFrames, [this, weak, show] {
        if (auto a = weak.lock()) Close(a, show);
    });
}

// Both the timed close and the user's close end here. The first to arrive clears showing_, so the
// other finds nothing to do and the closed event is raised once.
void SimulatedAdNetwork::Close(const std::shared_ptr<FullScreenAd>& ad, std::uint64_t show) {
    if (show != shows_ || !showing_) return;
    bool rewarded = showing_->rewardEarned;
    // The screen is freed before the event, so a closed handler can show the next ad straight
    // away.
    showing_.reset();
    showingAd_.reset();
    if (ad->destroyed_) return;
    TraceAd("ad_closed", ad->format_, ad->unit_, {{"rewarded", rewarded}});
    ad->fullScreenClosed.Raise();
}

void SimulatedAdNetwork::CloseShowingAd() {
    if (!showing_ || showing_->closing) return;
    showing_->closing = true;
    After(1, [this, weak = showingAd_, show = shows_] {
        if (auto a = weak.lock()) Close(a, show);
    });
}

void SimulatedAdNetwork::ClickShowingAd() {
    if (!showing_) return;
    After(1, [weak = showingAd_] {
        if (auto a = weak.lock(); a && !a->destroyed_) a->clicked.Raise();
    });
}

void SimulatedAdNetwork::DestroyFullScreen(FullScreenAd& ad) {
    TraceAd("ad_destroyed", ad.format_, ad.unit_);
    // Destroying an ad that is not on screen must leave the showing one alone. For the showing ad,
    // clearing this state makes its queued open, reward and close steps do nothing.
    if (showingAd_.lock().get() == &ad) {
        showing_.reset();
        showingAd_.reset();
    }
}

} // namespace engine::ads
