/*
 * Runs the ads controller against a simulated network and checks the log lines, ad requests and
 * reward events that result. A typical test loads a scene with a build index and a stored level,
 * steps enough frames for the delayed answers to arrive, then compares the captured log and the
 * fixture's request list. Tests that change the settings call Configure before Load. Tests with
 * several cases share one fixture, so they clear the requests and the log between cases.
 */
#include "AdsFixture.h"

#include <algorithm>

using namespace adstest;

namespace {

// Counts the class-wide reward events while it is in scope. The pair of this and the address of
// tag identifies both subscriptions, so the value of tag is never read. The callbacks hold this,
// so the object must stay where it was built, and the destructor has to unsubscribe or a later
// event would call into a dead object.
struct Counter {
    int played = 0, failed = 0;
    char tag = 0;
    Counter() {
        AdmobAdsScript::OnRewardAdPlayed.Subscribe(this, &tag, [this] { ++played; });
        AdmobAdsScript::OnRewardAdFailedToPlay.Subscribe(this, &tag, [this] { ++failed; });
    }
    ~Counter() {
        AdmobAdsScript::OnRewardAdPlayed.Unsubscribe(this, &tag);
        AdmobAdsScript::OnRewardAdFailedToPlay.Unsubscribe(this, &tag);
    }
};

// The texts of the log lines, in order, that start with one of the prefixes.
std::vector<std::string> Lines(const LogCapture& log, std::initializer_list<std::string_view> prefixes) {
    std::vector<std::string> out;
    for (auto& l : log.lines())
        for (auto p : prefixes)
            if (l.text.starts_with(p)) {
                out.push_back(l.text);
                // One match is enough: without the break, a text that fits two prefixes would be
                // listed twice.
                break;
            }
    return out;
}

LogLevel LevelOf(const LogCapture& log, std::string_view text) {
    for (auto& l : log.lines())
        if (l.text == text) return l.level;
    // The failure is not fatal, so a level still has to be returned. Info makes a caller that
    // expects Error fail as well.
    ADD_FAILURE() << "no log line " << text;
    return LogLevel::Info;
}

using AdmobAdsScriptTest = AdsFixture;

TEST_F(AdmobAdsScriptTest, StartsTheServiceAndKeepsABannerWithTheSettingsIdentifiers) {
    AdmobAdsScript* ads = Load(1, 1);
    EXPECT_EQ(ads->appId, QuickSettings().appId);
    EXPECT_TRUE(MobileAds::network().raiseEventsOnMainThread);
    // Answers take two frames in QuickSettings, so five frames leave room for the load, the
    // impression and the payment. The 1500 EUR in the last expected line are paidValue and
    // currencyCode from the same settings.
    world.StepFrames(5);
    EXPECT_EQ(
        Lines(log, {"Ads", "Loading", "Banner"}),
        (std::vector<std::string>{"Loading banner Ad !!", "Ads Initialised !!",
                                  // one message split over two lines
                                  // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
                                  "Banner view loaded an ad with response : Response ID: sim-1, "
                                  "Adapter: simulated",
                                  "Banner view recorded an impression.", "Banner view paid 1500 EUR."}));
    ASSERT_EQ(requests.size(), 1u); // level 1: no interstitial
    EXPECT_EQ(requests[0].format, "banner");
    EXPECT_EQ(requests[0].unit, QuickSettings().bannerId);
    EXPECT_EQ(requests[0].keywords, "heist");
    ASSERT_TRUE(ads->banner());
    EXPECT_EQ(ads->banner()->position(), AdPosition::Bottom);
    EXPECT_EQ(ads->banner()->size().height, AdSize::Banner().height);
    EXPECT_EQ(log.Errors(), 0);
}

// An interstitial needs three things together: a build index other than 0, an even level and a
// level flow in the scene. Level 0 counts as even, so {1, 0} shows one while {0, 0} does not, and
// {1, 4} loses its ad once the level flow is left out.
TEST_F(AdmobAdsScriptTest, InterstitialOnlyOnEvenLevelsOutsideTheFirstScene) {
    struct Case {
        int buildIndex, level;
        bool shown;
        bool levelFlow = true;
    } cases[] = {{1, 3, false}, {1, 4, true}, {1, 0, true},        {0, 4, false},
                 {0, 0, false}, {2, 2, true}, {1, 4, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("build index " + std::to_string(c.buildIndex) + ", level " + std::to_string(c.level) +
                     (c.levelFlow ? "" : ", no level flow"));
        // The scene loader reads this flag while Load runs, so it has to be set before that call.
        withLevelFlow = c.levelFlow;
        // Configuring for each case also starts the response ids again: the banner takes sim-1 and
        // the interstitial sim-2 in each case that shows one.
        Configure(QuickSettings());
        requests.clear();
        log.Clear();
        Load(c.buildIndex, c.level);
        EXPECT_EQ(Requests("interstitial"), c.shown ? 1 : 0);
        world.StepFrames(2);
        if (!c.shown) {
            EXPECT_FALSE(controller()->interstitial());
            continue;
        }
        // Shown as soon as it has loaded.
        EXPECT_EQ(log.Count("Interstitial ad loaded !!Response ID: sim-2, Adapter: simulated"), 1)
            << "the banner's answer comes first";
        ASSERT_TRUE(MobileAds::network().showing());
        EXPECT_EQ(MobileAds::network().showing()->format, AdFormat::Interstitial);
        // Ten frames outlast closeAfterFrames, which is 6, so the ad has closed by itself and
        // showing() is empty at the end of the case.
        world.StepFrames(10);
        EXPECT_EQ(Lines(log, {"Interstitial"}),
                  (std::vector<std::string>{"Interstitial ad loaded !!Response ID: sim-2, Adapter: simulated",
                                            "Interstitial ad full screen content opened.",
                                            "Interstitial ad recorded an impression.",
                                            "Interstitial ad paid 1500 EUR.",
                                            "Interstitial ad full screen content closed."}));
        EXPECT_EQ(requests.back().unit, QuickSettings().interstitialId);
        EXPECT_EQ(requests.back().keywords, "heist");
        EXPECT_FALSE(MobileAds::network().showing());
    }
}

TEST_F(AdmobAdsScriptTest, FailedInterstitialIsNotRetriedUntilTheNextLoad) {
    AdSettings s = QuickSettings();
    // The entries answer successive requests: the first interstitial load fails and the second is
    // filled.
    s.interstitial.fill = {false, true};
    Configure(s);
    Load(1, 2);
    // Far more frames than the two an answer takes, so a retry by the controller would show up as
    // a second request.
    world.StepFrames(30);
    EXPECT_EQ(log.Count("Interstitial ad failed to loadCode: 3, Domain: simulated, Message: No fill."), 1);
    EXPECT_EQ(Requests("interstitial"), 1);
    EXPECT_FALSE(controller()->interstitial());
    controller()->ShowInterstitialAd();
    EXPECT_EQ(log.Count("Intersititial ad not ready!!"), 1);

    world.LoadScene(1); // a retry of the level: the next chance
    // The stored level is still 2, so the reloaded scene asks for an interstitial again and gets
    // the second fill entry, which succeeds.
    world.StepFrames(4);
    EXPECT_EQ(Requests("interstitial"), 2);
    EXPECT_EQ(log.Count("Interstitial ad full screen content opened."), 1);
}

// Failures are error lines and are not retried.
TEST_F(AdmobAdsScriptTest, FailuresToLoadABannerOrOpenAnAdAreErrorLines) {
    struct Case {
        const char* format;
        std::function<void(AdSettings&)> tweak;
        std::string line;
    } cases[] = {
        {"banner", [](AdSettings& s) { s.banner.fill = {false}; },
         "Banner view failed to load an ad with error : Code: 3, Domain: simulated, Message: No fill."},
        {"interstitial", [](AdSettings& s) { s.interstitial.showError = "Display failed."; },
         "Interstitial ad failed to open full screen content with error : Code: 0, Domain: simulated, "
         "Message: Display failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Each case starts from new settings, so the tweak of the case before does not carry over.
        AdSettings s = QuickSettings();
        c.tweak(s);
        Configure(s);
        requests.clear();
        log.Clear();
        // Level 0 is even and the build index is not 0, so the scene requests both a banner and an
        // interstitial whichever format is made to fail.
        Load(1, 0);
        world.StepFrames(20);
        EXPECT_EQ(log.Count(c.line), 1);
        EXPECT_EQ(LevelOf(log, c.line), LogLevel::Error);
        EXPECT_EQ(Requests(c.format), 1);
    }
}

TEST_F(AdmobAdsScriptTest, DisablingRemovesTheBannerOnce) {
    AdmobAdsScript* ads = Load(1, 1);
    world.StepFrames(4);
    // Kept in a local, because the checks below ask this same banner about its state after the
    // controller has been disabled.
    auto banner = ads->banner();
    ASSERT_TRUE(banner && banner->isLoaded());
    ads->sceneObject().SetActive(false);
    EXPECT_TRUE(banner->destroyed());
    EXPECT_TRUE(MobileAds::network().visibleBanners().empty());
    // Enabling again must not load a new banner. If it did, the next disable would destroy that
    // one too and the count below would be 2 instead of 1.
    ads->sceneObject().SetActive(true);
    ads->sceneObject().SetActive(false);
    ads->SetEnabled(false);
    EXPECT_EQ(log.Count("Destroying banner Ad"), 1);
}

TEST_F(AdmobAdsScriptTest, NewBannerReplacesTheOldOne) {
    AdmobAdsScript* ads = Load(1, 1);
    auto first = ads->banner();
    // No frame is stepped after this call, so the old banner has to be destroyed inside it. The
    // two loading lines are the one from the scene's start and this one.
    ads->LoadBannerAd();
    EXPECT_TRUE(first->destroyed());
    EXPECT_NE(ads->banner(), first);
    EXPECT_EQ(log.Count("Destroying banner Ad"), 1);
    EXPECT_EQ(log.Count("Loading banner Ad !!"), 2);
}

// No frame passes after either ShowRewardedAd, so failed can reach 1 and then 2 only if the event
// is raised inside the call itself.
TEST_F(AdmobAdsScriptTest, RewardedNotReadyIsRefusedWithinTheCall) {
    Counter events;
    AdmobAdsScript* ads = Load(1, 1);
    ads->ShowRewardedAd();
    EXPECT_EQ(events.failed, 1);
    EXPECT_EQ(log.Count("Rewarded ad not ready"), 1);
    ads->LoadRewardedAd();
    ads->ShowRewardedAd(); // the load has not answered yet
    EXPECT_EQ(events.failed, 2);
    EXPECT_EQ(events.played, 0);
}

TEST_F(AdmobAdsScriptTest, EarnedRewardIsAnnouncedAndEveryEventLogged) {
    Counter events;
    AdmobAdsScript* ads = Load(1, 1);
    ads->LoadRewardedAd();
    world.StepFrames(3);
    EXPECT_EQ(log.Count("Rewarded ad loaded !!"), 1);
    EXPECT_EQ(requests.back().unit, QuickSettings().rewardedId);
    ads->ShowRewardedAd();
    // The reward comes after 3 frames and the close after 6, so ten frames cover both, and the
    // reward line must stand before the closing line.
    world.StepFrames(10);
    EXPECT_EQ(events.played, 1);
    EXPECT_EQ(events.failed, 0);
    EXPECT_EQ(
        Lines(log, {"Rewarded", "Give"}),
        (std::vector<std::string>{"Rewarded ad loaded !!", "Rewarded ad full screen content opened.",
                                  "Rewarded ad recorded an impression.", "Rewarded ad paid 1500 EUR.",
                                  "Give reward to player !!", "Rewarded ad full screen content closed."}));
    ads->ShowRewardedAd(); // an ad is shown once
    EXPECT_EQ(events.failed, 1);
}

TEST_F(AdmobAdsScriptTest, RewardedLoadFailureAndShowFailureAreLogged) {
    AdSettings s = QuickSettings();
    // The first load fails and the second is filled, so one test sees the load error and then,
    // with showError set, the display error.
    s.rewarded.fill = {false, true};
    s.rewarded.showError = "Display failed.";
    Configure(s);
    Counter events;
    AdmobAdsScript* ads = Load(1, 1);
    ads->LoadRewardedAd();
    world.StepFrames(3);
    EXPECT_EQ(log.Count("Rewarded failed to loadCode: 3, Domain: simulated, Message: No fill."), 1);
    ads->LoadRewardedAd();
    world.StepFrames(3);
    ads->ShowRewardedAd();
    world.StepFrames(3);
    const std::string line = "Rewarded ad failed to open full screen content with error : Code: 0, Domain: "
                             "simulated, Message: Display failed.";
    EXPECT_EQ(LevelOf(log, line), LogLevel::Error);
    // A display failure is only logged: it raises neither the played nor the failed event. The
    // counters never go down, so a sum of 0 means both are 0.
    EXPECT_EQ(events.played + events.failed, 0);
}

TEST_F(AdmobAdsScriptTest, ResultsForAControllerThatIsGoneAreDropped) {
    Counter events;
    // Level 2 is even, so an interstitial is pending beside the rewarded ad. Scene 0 requests no
    // interstitial of its own, so a line starting with "Interstitial" could only come from the
    // controller that is gone.
    AdmobAdsScript* ads = Load(2, 2);
    ads->LoadRewardedAd();
    world.LoadScene(0); // the scene goes before either answer
    world.StepFrames(10);
    EXPECT_EQ(log.Count("Rewarded ad loaded !!"), 0);
    EXPECT_TRUE(Lines(log, {"Interstitial"}).empty());
    EXPECT_EQ(log.Count("Destroying banner Ad"), 1);
    EXPECT_FALSE(MobileAds::network().showing());
}

} // namespace
