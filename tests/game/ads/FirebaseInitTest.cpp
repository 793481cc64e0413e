/*
 * Checks through the trace that creating the component starts a dependency check at once, and that
 * the app starts in a later frame whether the check passes or fails. Both outcomes run in one
 * loop, each with its own world and sink.
 */
#include "game/ads/FirebaseInit.h"
#include "engine/core/Engine.h"
#include "engine/services/Analytics.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::analytics;

namespace {

// The service is started in a later frame whatever the check found, and only once.
TEST(FirebaseInitTest, StartsTheServiceAfterTheCheckWhateverItsStatus) {
    LogCapture log;
    for (bool withDataDirectory : {true, false}) {
        SCOPED_TRACE(withDataDirectory ? "check passes" : "check fails");
        World world;
        world.MakeCurrent();
        // An empty directory is what makes the check report UnavailableOther.
        Analytics::Configure(withDataDirectory ? testing::TempDir() + "decoy_firebase_init" : "");
        std::vector<std::string> seen;
        int sink = Trace::AddSink([&](std::string_view type, const TraceFields& f) {
            if (type == "analytics_check") seen.push_back("check " + std::get<std::string>(f[0].second));
            if (type == "analytics_app") seen.emplace_back("app");
        });
        world.CreateObject("Analytics")->AddComponent<FirebaseInit>();
        EXPECT_EQ(seen.size(), 1u) << "the check starts at creation";
        world.StepFrames(3);
        // A second component repeats the check but must not start the app again, so three entries
        // are expected: status, app, status.
        world.CreateObject("Analytics again")->AddComponent<FirebaseInit>();
        world.StepFrames(3);
        Trace::RemoveSink(sink);
        std::string status = withDataDirectory ? "check Available" : "check UnavailableOther";
        EXPECT_EQ(seen, (std::vector<std::string>{status, "app", status}));
        Analytics::Configure("");
    }
    EXPECT_TRUE(log.lines().empty());
}

} // namespace
