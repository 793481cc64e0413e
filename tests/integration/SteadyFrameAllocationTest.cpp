// Once a scene has settled, a frame allocates nothing: not through operator new, nor through
// the physics or navigation libraries' own allocators. Checked in the shipped tutorial and
// level with the player walking, and in a large synthetic level.
#include "app/runner/Registration.h"
#include "engine/core/Engine.h"
#include "engine/scene_io/BuildList.h"
#include "engine/services/AdSettings.h"
#include "engine/services/Analytics.h"
#include "engine/services/MobileAds.h"
#include "engine/storage/DataFiles.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/Preferences.h"
#include "support/CrowdLevel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "support/AllocationCounter.h"
#include "support/LibraryAllocationCounter.h"

namespace {

using support::gLibraryAllocations;
const bool gHooked = support::gLibraryHooked;

constexpr int kWarmUpFrames = 120;
constexpr int kCountedFrames = 240;

struct Counts {
    long ours = 0;
    long libraries = 0;
};

Counts CountFrames(engine::World& world, int frames) {
    const long ours = support::gAllocations.load();
    const long libs = gLibraryAllocations.load();
    world.StepFrames(frames);
    return {support::gAllocations.load() - ours, gLibraryAllocations.load() - libs};
}

// A shipped scene: the tutorial with the player pushing the joystick the whole time (it walks
// into nothing), the level with the player standing while the guards patrol. Ads and analytics
// are set up as the game sets them up, whatever an earlier test in the process left behind.
struct ShippedCase {
    const char* name;
    int scene;
    int warmUpFrames; // until the scene has settled
};

class SteadyFrameAllocationTest : public ::testing::TestWithParam<ShippedCase> {
protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        dir_ = std::filesystem::temp_directory_path() / (std::string("decoy-alloc-") + GetParam().name);
        std::filesystem::create_directories(dir_);
        engine::DataFiles::SetDirectory(dir_.string());
        engine::analytics::Analytics::Configure(dir_.string());
        auto ads = engine::ads::LoadAdSettings(DECOY_SOURCE_DIR "/assets/ads.json");
        ASSERT_TRUE(ads);
        engine::ads::MobileAds::Configure(*ads);
        store_ = std::make_unique<engine::PreferenceStore>((dir_ / "prefs.json").string());
        store_->Load();
        store_->AttachTo(world_);
        engine::Preferences::Bind(store_.get());
    }
    void TearDown() override {
        engine::Preferences::Bind(nullptr);
        std::filesystem::remove_all(dir_);
    }
    engine::World world_;
    std::filesystem::path dir_;
    std::unique_ptr<engine::PreferenceStore> store_;
};

TEST_P(SteadyFrameAllocationTest, SteadyFramesAllocateNothing) {
    ASSERT_TRUE(gHooked);
    app::RegisterAllTypes();
    std::string error;
    auto build = engine::BuildList::Load(DECOY_SOURCE_DIR "/assets/build.json", error);
    ASSERT_TRUE(build) << error;
    build->Install(world_);
    world_.SetFrameLength(1.0f / 60.0f);
    ASSERT_TRUE(world_.LoadSceneNow(GetParam().scene));
    if (GetParam().scene == 0) world_.input().joystickOverride = engine::Vector2{0.3f, 0.9f};
    world_.StepFrames(GetParam().warmUpFrames);
    const Counts counts = CountFrames(world_, kCountedFrames);
    EXPECT_EQ(counts.ours, 0) << "operator new calls in " << kCountedFrames << " frames";
    EXPECT_EQ(counts.libraries, 0) << "Bullet and Detour allocations in " << kCountedFrames << " frames";
}

// The level opens with an interstitial: it loads, shows for 180 frames and closes (a frame that
// makes its events) before the level settles.
INSTANTIATE_TEST_SUITE_P(TutorialAndLevel, SteadyFrameAllocationTest,
                         ::testing::Values(ShippedCase{"Tutorial", 0, kWarmUpFrames},
                                           ShippedCase{"Level", 1, 360}),
                         [](const ::testing::TestParamInfo<ShippedCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(SteadyFrameAllocationTest, ACrowdLevelsSteadyFramesAllocateNothing) {
    engine::Log::SetStderr(false);
    app::RegisterAllTypes();
    support::CrowdLevel level({});
    level.world.StepFrames(kWarmUpFrames);
    const Counts counts = CountFrames(level.world, kCountedFrames / 4);
    EXPECT_EQ(counts.ours, 0) << "operator new calls";
    EXPECT_EQ(counts.libraries, 0) << "Bullet and Detour allocations";
    // The frames counted were real ones: guards on the mesh, bullets still flying.
    int walking = 0;
    for (Enemy* e : level.world.FindAll<Enemy>())
        walking += e->navMeshAgent && e->navMeshAgent->isOnNavMesh() ? 1 : 0;
    EXPECT_EQ(walking, 1000);
    int flying = 0;
    for (Bullet* b : level.bullets)
        flying += b->sceneObject().activeInScene() ? 1 : 0;
    EXPECT_EQ(flying, 200);
}

} // namespace
