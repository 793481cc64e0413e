/*
 * Drives the ad calls a game makes against a simulated network and checks the callbacks, events
 * and trace entries that come back. Time passes only in frames: a load or show is requested, then
 * the world is stepped until its delay has run out, so the numbers in the settings decide how far
 * each test steps. Settings have to be configured before the first request. The ad interface is
 * static and shared, which is why each test that uses it configures its own settings, and the
 * fixture removes its trace sink at the end.
 */
#include "engine/services/Ads.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/services/ServicesSystem.h"
#include "engine/services/SimulatedAdNetwork.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using namespace engine;
using namespace engine::ads;

namespace {

// The network accepts a unit only for its own format, so asking for an interstitial with the
// rewarded id is a way to provoke the invalid id error.
const char* kInter = "ca-app-pub-1111111111111111/2222222222";
const char* kRewarded = "ca-app-pub-1111111111111111/3333333333";
const char* kBanner = "ca-app-pub-1111111111111111/4444444444";

// A result takes 2 frames for each of the three formats. A shown rewarded ad pays after 3 frames
// and closes after 5, which leaves room to close it before the reward; tests change single fields
// from here.
AdSettings Settings() {
    AdSettings s;
    s.appId = "ca-app-pub-1111111111111111~0000000000";
    s.bannerId = kBanner;
    s.interstitialId = kInter;
    s.rewardedId = kRewarded;
    s.keyword = "game";
    for (FormatSimulation* f : {&s.banner, &s.interstitial, &s.rewarded}) {
        f->delayFrames = 2;
        f->paidValue = 1500;
        f->currencyCode = "EUR";
    }
    s.rewarded.rewardAfterFrames = 3;
    s.rewarded.closeAfterFrames = 5;
    s.interstitial.closeAfterFrames = 5;
    return s;
}

// Collects what the events report in members, which the handlers reach through this.
class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeCurrent();
        sink = Trace::AddSink([this](std::string_view type, const TraceFields&) {
            // Only ad entries are kept, so tests can compare the whole list without entries from
            // the rest of the engine getting in.
            if (type.starts_with("ad_")) trace.emplace_back(type);
        });
    }
    // The sink holds a pointer to this fixture and must go before the fixture does, or the next
    // trace entry would call into a dead object.
    void TearDown() override { Trace::RemoveSink(sink); }
    // The settings go in before the system is asked for. A test may call this again to go on with
    // other settings.
    void Configure(AdSettings s) {
        MobileAds::Configure(std::move(s));
        world.system<ServicesSystem>();
    }
    // Loads a rewarded ad, shows it and runs until the network has nothing left to do.
    std::shared_ptr<RewardedAd> LoadAndShowRewarded() {
        std::shared_ptr<RewardedAd> ad;
        RewardedAd::Load(kRewarded, AdRequest().AddKeyword("game"), [&](auto a, const AdError*) { ad = a; });
        // Matches delayFrames = 2, so the result must have arrived when this returns.
        world.StepFrames(2);
        EXPECT_TRUE(ad);
        if (!ad) return nullptr;
        ad->fullScreenOpened.Subscribe(this, &opened, [this] { ++opened; });
        ad->fullScreenClosed.Subscribe(this, &closed, [this] { ++closed; });
        ad->paid.Subscribe(this, &paid, [this](const AdValue& v) { paid = v; });
        ad->Show([this](const Reward& r) { rewards.push_back(r); });
        // An ad can be shown once, and it counts as used as soon as Show is called, before any
        // frame runs.
        EXPECT_FALSE(ad->CanShowAd());
        world.StepFrames(1);
        EXPECT_TRUE(MobileAds::network().showing());
        // Well past the 5 frames after which the ad closes, so all its events have been raised on
        // return.
        world.StepFrames(10);
        return ad;
    }

    World world;
    std::vector<std::string> trace;
    int sink = 0;
    int opened = 0, closed = 0;
    AdValue paid;
    std::vector<Reward> rewards;
};

// Checks the same timing for a filled, an unfilled and a refused request: a failure also waits for
// its frame and is not reported from within Load.
TEST_F(AdsTest, LoadResultsFollowTheSettingsAndArriveInALaterFrame) {
    struct Case {
        const char* name;
        std::vector<bool> fill;
        const char* unit;
        bool loaded;
        std::string error;
    };
    const Case cases[] = {
        {"filled", {true}, kInter, true, ""},
        {"no fill", {false}, kInter, false, "Code: 3, Domain: simulated, Message: No fill."},
        {"unknown unit", {true}, kRewarded, false, "Invalid ad unit ID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdSettings s = Settings();
        s.interstitial.fill = c.fill;
        Configure(s);
        trace.clear();
        int calls = 0;
        std::shared_ptr<InterstitialAd> ad;
        std::string error;
        InterstitialAd::Load(c.unit, AdRequest().AddKeyword("game"), [&](auto a, const AdError* e) {
            ++calls;
            ad = a;
            if (e) error = e->ToString();
        });
        // With a delay of 2, the first frame must bring nothing and the second exactly one call.
        world.StepFrames(1);
        EXPECT_EQ(calls, 0);
        world.StepFrames(1);
        ASSERT_EQ(calls, 1);
        EXPECT_EQ(ad != nullptr, c.loaded);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(trace, (std::vector<std::string>{"ad_request", c.loaded ? "ad_loaded" : "ad_failed"}));
        if (ad) {
            EXPECT_TRUE(ad->CanShowAd());
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix.
            EXPECT_EQ(ad->GetResponseInfo().ToString().rfind("Response ID: sim-", 0), 0u);
        }
    }
}

TEST_F(AdsTest, FillListGivesEachRequestItsOutcome) {
    AdSettings s = Settings();
    // One entry is used per request and the last one repeats: three requests get false, true and
    // then true again.
    s.rewarded.fill = {false, true};
    Configure(s);
    std::vector<bool> got;
    for (int i = 0; i < 3; ++i) {
        RewardedAd::Load(kRewarded, {}, [&](auto a, const AdError*) { got.push_back(a != nullptr); });
        world.StepFrames(2);
    }
    EXPECT_EQ(got, (std::vector<bool>{false, true, true}));
}

TEST_F(AdsTest, RewardedAdEarnsItsRewardThenCloses) {
    Configure(Settings());
    auto ad = LoadAndShowRewarded();
    ASSERT_TRUE(ad);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0].type, "coins");
    EXPECT_EQ(paid.value, 1500);
    EXPECT_EQ(paid.currencyCode, "EUR");
    EXPECT_FALSE(MobileAds::network().showing());
    EXPECT_EQ(trace,
              (std::vector<std::string>{"ad_request", "ad_loaded", "ad_shown", "ad_reward", "ad_closed"}));
}

TEST_F(AdsTest, RewardedAdClosedBeforeItsRewardPaysNothing) {
    AdSettings s = Settings();
    // The ad still opens and closes as usual, so a game cannot take the close event as proof of a
    // reward.
    s.rewarded.earnReward = {false};
    Configure(s);
    LoadAndShowRewarded();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(rewards.empty());
    EXPECT_EQ(trace, (std::vector<std::string>{"ad_request", "ad_loaded", "ad_shown", "ad_closed"}));

    // The user closing it early has the same result.
    Configure(Settings());
    rewards.clear();
    std::shared_ptr<RewardedAd> ad;
    RewardedAd::Load(kRewarded, {}, [&](auto a, const AdError*) { ad = a; });
    world.StepFrames(2);
    ad->Show([this](const Reward& r) { rewards.push_back(r); });
    // Two frames are enough for the ad to be up but fewer than the 3 it needs to pay.
    world.StepFrames(2);
    MobileAds::network().CloseShowingAd();
    // Runs past the frame on which the reward would have been due, so a reward that is merely late
    // is caught too.
    world.StepFrames(10);
    EXPECT_TRUE(rewards.empty());
    EXPECT_FALSE(MobileAds::network().showing());
}

TEST_F(AdsTest, AnAdReleasedWhileShowingDoesNotBlockTheNextShow) {
    Configure(Settings());
    std::shared_ptr<RewardedAd> ad;
    RewardedAd::Load(kRewarded, {}, [&](auto a, const AdError*) { ad = a; });
    world.StepFrames(2);
    ad->Show([](const Reward&) {});
    world.StepFrames(2);
    // Drops the last reference held here while the ad is still up.
    ad.reset(); // its scene went away mid-ad, without destroying it
    RewardedAd::Load(kRewarded, {}, [&](auto a, const AdError*) { ad = a; });
    world.StepFrames(2);
    ASSERT_TRUE(ad);
    int failed = 0;
    ad->fullScreenFailed.Subscribe(this, &failed, [&](const AdError&) { ++failed; });
    // Only 4 frames have passed since the first Show, fewer than the 5 an ad stays up, so this one
    // cannot succeed merely because the first has ended by itself.
    ad->Show([this](const Reward& r) { rewards.push_back(r); });
    world.StepFrames(10);
    EXPECT_EQ(failed, 0);
    // The first ad's reward handler does nothing, so the one entry comes from the second ad.
    EXPECT_EQ(rewards.size(), 1u);
}

TEST_F(AdsTest, ShowFailuresAreReportedAsEvents) {
    AdSettings s = Settings();
    s.interstitial.showError = "The ad could not be presented.";
    Configure(s);
    std::shared_ptr<InterstitialAd> ad;
    InterstitialAd::Load(kInter, {}, [&](auto a, const AdError*) { ad = a; });
    world.StepFrames(2);
    ASSERT_TRUE(ad);
    std::vector<std::string> failures;
    ad->fullScreenFailed.Subscribe(this, &failures, [&](const AdError& e) { failures.push_back(e.message); });
    ad->Show();
    world.StepFrames(1);
    // The first attempt failed, yet it used the ad up, so the second gets a different error.
    ad->Show(); // once is all an ad gets
    world.StepFrames(1);
    EXPECT_EQ(failures, (std::vector<std::string>{"The ad could not be presented.",
                                                  "The ad has already been shown or was destroyed."}));
    EXPECT_FALSE(MobileAds::network().showing());
}

TEST_F(AdsTest, BannerShowsWhileLoadedAndDestroyEndsIt) {
    Configure(Settings());
    auto banner = BannerView::Create(kBanner, AdSize::Banner(), AdPosition::Bottom);
    int loaded = 0, impressions = 0;
    banner->loaded.Subscribe(this, &loaded, [&] { ++loaded; });
    banner->impressionRecorded.Subscribe(this, &impressions, [&] { ++impressions; });
    banner->LoadAd(AdRequest().AddKeyword("game"));
    // One frame more than the delay of 2; by then both the load and the impression must have been
    // raised, once each.
    world.StepFrames(3);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(impressions, 1);
    auto shown = MobileAds::network().visibleBanners();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->position(), AdPosition::Bottom);
    EXPECT_EQ(shown[0]->size().height, 50);

    // Takes effect at once: the banner is gone from the visible list without a frame in between.
    banner->Destroy();
    EXPECT_TRUE(MobileAds::network().visibleBanners().empty());
    // A banner destroyed while loading raises nothing.
    auto second = BannerView::Create(kBanner, AdSize::Banner(), AdPosition::Bottom);
    second->loaded.Subscribe(this, &loaded, [&] { ++loaded; });
    second->LoadAd({});
    second->Destroy();
    world.StepFrames(5);
    // Both banners count into the same variable, so 1 is the first banner's load and the second
    // added nothing.
    EXPECT_EQ(loaded, 1);
}

TEST_F(AdsTest, InitialisationCompletesOnALaterFrameAndLoadsOutliveNoOwner) {
    Configure(Settings());
    MobileAds::SetRaiseEventsOnMainThread(true);
    bool ready = false;
    MobileAds::Initialize([&](const InitializationStatus& st) { ready = st.ready; });
    // The callback must not run inside Initialize, so code after the call can still finish its own
    // set-up.
    EXPECT_FALSE(ready);
    world.StepFrames(1);
    EXPECT_TRUE(ready);
    EXPECT_TRUE(MobileAds::network().raiseEventsOnMainThread);

    // A result for an object destroyed meanwhile is dropped, not delivered to it.
    auto* owner = world.CreateObject("AdsController");
    bool delivered = false;
    InterstitialAd::Load(
        kInter, {}, [&](auto, const AdError*) { delivered = true; }, owner);
    // The owner goes before the 2 frames of the load are over, and the 3 frames that follow would
    // have delivered the result.
    world.DestroyAtOnce(owner);
    world.StepFrames(3);
    EXPECT_FALSE(delivered);
}

TEST_F(AdsTest, AdSettingsReadsTheShippedFileAndRejectsBadKeys) {
    auto s = LoadAdSettings(std::string(DECOY_SOURCE_DIR) + "/assets/ads.json");
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->keyword.empty());
    EXPECT_EQ(s->unitId(AdFormat::Rewarded), s->rewardedId);

    // A fragment without braces that holds the required ids, so the cases built on it can fail
    // only for their simulation key.
    std::string ids = R"("appId": "ca-app-pub-0000000000000000~0000000000",
        "bannerId": "ca-app-pub-0000000000000000/0000000001",
        "interstitialId": "ca-app-pub-0000000000000000/0000000002",
        "rewardedId": "ca-app-pub-0000000000000000/0000000003",
        "nativeId": "ca-app-pub-0000000000000000/0000000004")";
    struct Case {
        std::string json;
        std::string error;
    };
    // The cases sit at the limits: 0 frames is under the minimum of 1, and a reward at frame 9
    // with a close at 9 is refused because the reward must come strictly earlier.
    const Case cases[] = {
        {"[]", "expected a JSON object"},
        {R"({"appId": "ca-app-pub-0000000000000000~0000000000"})", "key 'bannerId' is missing"},
        {R"({"appId": "ca-app-pub-1/2", "bannerId": ""})", "key 'appId' expects an identifier"},
        {"{" + ids + R"(, "simulation": {"rewarded": {"fill": "yes"}}})",
         "key 'simulation.rewarded.fill' expects"},
        {"{" + ids + R"(, "simulation": {"banner": {"delayFrames": 0}}})",
         "'simulation.banner.delayFrames' expects a number of at least 1"},
        {"{" + ids + R"(, "simulation": {"rewarded": {"rewardAfterFrames": 9, "closeAfterFrames": 9}}})",
         "expects fewer frames than closeAfterFrames"},
        {"{" + ids + R"(, "simulation": {"interstitial": {"delayFrames": 1.5}}})",
         "key 'simulation.interstitial.delayFrames' expects a whole number"},
        {"{" + ids + R"(, "simulation": {"banner": {"paidValue": 0.25}}})",
         "key 'simulation.banner.paidValue' expects a whole number"},
        {"{" + ids + R"(, "simulation": {"rewarded": {"rewardAmount": 1099511627776}}})",
         "key 'simulation.rewarded.rewardAmount' expects a number of at most 1000000"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseAdSettings(c.json, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << " -> " << error;
    }
    std::string error;
    // A number written 3.0 still counts as whole for a frame count, while a reward amount may have
    // a fraction.
    auto ok =
        ParseAdSettings("{" + ids +
                            R"(, "simulation": {"rewarded": {"earnReward": [true, false], "delayFrames": 3.0,
                                  "rewardAmount": 2.5}}})",
                        error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->rewarded.earnReward, (std::vector<bool>{true, false}));
    EXPECT_EQ(ok->rewarded.delayFrames, 3);
    EXPECT_EQ(ok->rewarded.rewardAmount, 2.5);

    // Loaded from its file, the error names the file and the key.
    const std::string path = ::testing::TempDir() + "ads-bad-delay.json";
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before it is read below.
    std::ofstream(path) << "{" + ids + R"(, "simulation": {"interstitial": {"delayFrames": 1.5}}})";
    engine::LogCapture log;
    EXPECT_FALSE(LoadAdSettings(path));
    // Fatal, because the next check reads the first captured line.
    ASSERT_EQ(log.Errors(), 1);
    EXPECT_EQ(log.lines()[0].text, "ads settings '" + path +
                                       "': key 'simulation.interstitial.delayFrames' expects a whole number");
    std::remove(path.c_str());
}

} // namespace
