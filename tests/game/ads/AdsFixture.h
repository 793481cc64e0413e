/*
 * Gives each test its own world and preference store, configures the ad network and records every
 * ad_request trace event. Configure installs the settings, and Load stores the level, loads the
 * scene and steps one frame. The scene loader reads withLevelFlow, withController and extra when
 * it runs, so these must be set before Load.
 */
#pragma once

// A scene with an ads controller over a quick simulated network, for the ads tests.
#include "engine/core/Engine.h"
#include "engine/services/Ads.h"
#include "engine/services/ServicesSystem.h"
#include "engine/services/SimulatedAdNetwork.h"
#include "engine/storage/Preferences.h"
#include "game/ads/AdmobAdsScript.h"
#include "game/flow/GameManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace adstest {

using namespace engine;
using namespace engine::ads;

inline AdSettings QuickSettings() {
    AdSettings s;
    s.appId = "ca-app-pub-1234567890123456~1111111111";
    s.bannerId = "ca-app-pub-1234567890123456/2222222222";
    s.interstitialId = "ca-app-pub-1234567890123456/3333333333";
    s.rewardedId = "ca-app-pub-1234567890123456/4444444444";
    s.nativeId = "ca-app-pub-3940256099942544/2247696110";
    s.keyword = "heist";
    for (FormatSimulation* f : {&s.banner, &s.interstitial, &s.rewarded}) {
        f->delayFrames = 2;
        f->paidValue = 1500;
        f->currencyCode = "EUR";
        f->closeAfterFrames = 6;
    }
    // Less than the six frames until closing, so the reward is earned while the ad is still open.
    s.rewarded.rewardAfterFrames = 3;
    return s;
}

struct AdRequestSeen {
    std::string format, unit, keywords;
};

class AdsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        world.MakeCurrent();
        Preferences::Bind(&store);
        Configure(QuickSettings());
        sink = Trace::AddSink([this](std::string_view type, const TraceFields& fields) {
            if (type != "ad_request") return;
            AdRequestSeen r;
            for (auto& [k, v] : fields) {
                const std::string* s = std::get_if<std::string>(&v);
                // Fields that hold no string are skipped, and a field the event lacks leaves its
                // member empty.
                if (!s) continue;
                if (k == "format") r.format = *s;
                if (k == "adUnitId") r.unit = *s;
                if (k == "keywords") r.keywords = *s;
            }
            requests.push_back(r);
        });
        world.SetSceneLoader(
            [this](World& w, Scene&, int) {
                if (withLevelFlow) w.CreateObject("Flow")->AddComponent<GameManager>();
                if (withController) w.CreateObject("Ads")->AddComponent<AdmobAdsScript>();
                if (extra) extra(w);
                return true;
            },
            3);
    }
    void TearDown() override {
        // The sink captures this fixture and the preferences point at its store, so both ties are
        // cut before the members are destroyed.
        Trace::RemoveSink(sink);
        Preferences::Bind(nullptr);
    }
    void Configure(AdSettings s) {
        MobileAds::Configure(std::move(s));
        world.system<ServicesSystem>();
    }
    // Loads the scene with this build index and stored level number and runs its first frame.
    AdmobAdsScript* Load(int buildIndex, int level = 1) {
        // Stored before the load, so that the objects of the new scene already find the level when
        // they start.
        store.SetInt("CurrentLevel", level);
        EXPECT_TRUE(world.LoadSceneNow(buildIndex));
        world.Step();
        return controller();
    }
    AdmobAdsScript* controller() const { return world.FindFirst<AdmobAdsScript>(true); }
    int Requests(const std::string& format) const {
        int n = 0;
        for (auto& r : requests)
            n += r.format == format;
        return n;
    }

    LogCapture log; // outlives the world, whose objects log as they go
    // Declared before the world and therefore destroyed after it, so the store is still there
    // while the scene's objects go.
    PreferenceStore store;
    World world;
    std::vector<AdRequestSeen> requests;
    bool withController = true;
    bool withLevelFlow = true;
    std::function<void(World&)> extra; // more objects for each load of the scene
    int sink = 0;
};

} // namespace adstest
