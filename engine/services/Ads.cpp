/*
 * Forwards the public ad calls to one process-wide simulated network. MobileAds::network() creates
 * that network on demand and attaches the system that pumps it, so callers need no set-up order.
 * Banners and full-screen ads hold weak pointers to the network they came from; once Configure has
 * replaced it and it is gone, their calls do nothing.
 */
#include "engine/services/Ads.h"

#include "engine/services/ServicesSystem.h"
#include "engine/services/SimulatedAdNetwork.h"

namespace engine::ads {

namespace {
std::shared_ptr<SimulatedAdNetwork>& current() {
    static std::shared_ptr<SimulatedAdNetwork> n;
    return n;
}
} // namespace

const char* FormatName(AdFormat f) {
    return f == AdFormat::Banner ? "banner" : f == AdFormat::Interstitial ? "interstitial" : "rewarded";
}

std::string AdError::ToString() const {
    return "Code: " + std::to_string(code) + ", Domain: " + domain + ", Message: " + message;
}

std::string ResponseInfo::ToString() const {
    if (responseId.empty()) return {};
    return "Response ID: " + responseId + ", Adapter: " + adapter;
}

void MobileAds::Configure(AdSettings settings) {
    current() = std::make_shared<SimulatedAdNetwork>(std::move(settings));
}

SimulatedAdNetwork& MobileAds::network() {
    // A call made before Configure gets a network built from default settings rather than a null
    // one.
    if (!current()) Configure({});
    ServicesSystem::Attach();
    return *current();
}

const AdSettings& MobileAds::settings() {
    return network().settings();
}

void MobileAds::SetRaiseEventsOnMainThread(bool on) {
    network().raiseEventsOnMainThread = on;
}

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> done) {
    network().Initialize(std::move(done));
}

std::shared_ptr<BannerView> BannerView::Create(std::string adUnitId, AdSize size, AdPosition position) {
    // The constructor is private, so make_shared cannot be used. self_ is weak: delayed network
    // steps can find the banner without keeping it alive.
    std::shared_ptr<BannerView> b(new BannerView(std::move(adUnitId), size, position));
    b->self_ = b;
    MobileAds::network().Register(b);
    return b;
}

void BannerView::LoadAd(const AdRequest& request) {
    if (auto n = network_.lock(); n && !destroyed_) n->LoadBanner(*this, request);
}

void BannerView::Destroy() {
    if (destroyed_) return;
    if (auto n = network_.lock()) n->DestroyBanner(*this);
    destroyed_ = true;
}

bool FullScreenAd::CanShowAd() const {
    return !shown_ && !destroyed_ && !network_.expired();
}

void FullScreenAd::ShowAd(std::function<void(const Reward&)> onReward) {
    // CanShowAd is not tested here: the network tests it and reports a refusal through
    // fullScreenFailed.
    if (auto n = network_.lock()) n->Show(*this, std::move(onReward));
}

void FullScreenAd::Destroy() {
    if (destroyed_) return;
    // The network is told first so that it can free the screen if this ad is showing.
    if (auto n = network_.lock()) n->DestroyFullScreen(*this);
    destroyed_ = true;
}

namespace {
template <class Ad>
void LoadAs(AdFormat format, const std::string& unit, const AdRequest& request,
            std::function<void(std::shared_ptr<Ad>, const AdError*)> done, const Object* owner) {
    MobileAds::network().LoadFullScreen(
        format, unit, request,
        [done = std::move(done)](std::shared_ptr<FullScreenAd> ad, const AdError* error) {
            // The cast holds because LoadFullScreen creates the class that matches the format; a
            // null ad stays null.
            if (done) done(std::static_pointer_cast<Ad>(ad), error);
        },
        owner);
}
} // namespace

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done,
                          const Object* owner) {
    LoadAs<InterstitialAd>(AdFormat::Interstitial, adUnitId, request, std::move(done), owner);
}

void RewardedAd::Load(const std::string& adUnitId, const AdRequest& request, LoadCallback done,
                      const Object* owner) {
    LoadAs<RewardedAd>(AdFormat::Rewarded, adUnitId, request, std::move(done), owner);
}

} // namespace engine::ads
