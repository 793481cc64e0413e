// `decoy bake` on a copy of the shipped scenes: the baked mesh sits beside the scene, loading
// uses it, a run with it gives the same trace as one without, and a mesh baked from other
// geometry (or a damaged file) is rebuilt with one log line.
#include "app/bake/Bake.h"
#include "app/runner/Registration.h"
#include "app/runner/Runner.h"
#include "engine/core/Engine.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/scene_io/BuildList.h"
#include "engine/storage/DataFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class BakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        char tmpl[] = "/tmp/decoy-bake-test-XXXXXX";
        dir = mkdtemp(tmpl);
        fs::copy(DECOY_SOURCE_DIR "/assets", dir + "/assets", fs::copy_options::recursive);
        buildList = dir + "/assets/build.json";
        scene = dir + "/assets/scenes/Level.json";
        baked = dir + "/assets/scenes/Level.navmesh";
        fs::remove(baked); // the shipped one
        app::RegisterAllTypes();
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Trace(const std::string& name) {
        app::RunOptions o;
        o.headless = true;
        o.dataDir = dir + "/data-" + name;
        o.buildList = buildList;
        o.scene = 1;
        o.seed = 5;
        // The first level played through: its guards walk the mesh.
        o.input = DECOY_SOURCE_DIR "/tests/solutions/level1-complete.json";
        o.frames = 900;
        o.trace = dir + "/" + name + ".trace";
        EXPECT_EQ(app::RunHeadless(o), 0);
        std::ifstream in(o.trace);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    // A world with the copied build list's scene loaded, as the game loads it.
    std::unique_ptr<engine::World> Loaded(int index) {
        engine::DataFiles::SetDirectory(dir);
        std::string error;
        auto build = engine::BuildList::Load(buildList, error);
        auto world = std::make_unique<engine::World>();
        EXPECT_TRUE(build) << error;
        if (!build) return world;
        build->Install(*world);
        EXPECT_TRUE(world->LoadSceneNow(index));
        return world;
    }

    // Loads the scene once; the log lines it wrote, and whether the baked mesh was used.
    std::vector<std::string> Load(bool& usedBaked) {
        std::vector<std::string> lines;
        const int sink =
            engine::Log::AddSink([&](engine::LogLevel, std::string_view text) { lines.emplace_back(text); });
        auto world = Loaded(1);
        // As the first level's agents do when it starts.
        engine::NavMesh& mesh = world->system<engine::NavMesh>();
        if (!mesh.built()) mesh.Build();
        EXPECT_TRUE(mesh.built());
        usedBaked = mesh.usedBaked();
        engine::Log::RemoveSink(sink);
        return lines;
    }

    static std::vector<std::string> Navigation(const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (auto& l : lines)
            if (l.starts_with("navigation:")) out.push_back(l);
        return out;
    }

    std::string dir, buildList, scene, baked;
};

TEST_F(BakeTest, TheBakedMeshIsUsedAndChangesNothing) {
    const std::string built = Trace("built");
    ASSERT_EQ(app::RunBake({"--build-list", buildList}), 0);
    ASSERT_TRUE(fs::exists(baked));
    bool used = false;
    EXPECT_TRUE(Navigation(Load(used)).empty());
    EXPECT_TRUE(used);
    EXPECT_EQ(Trace("baked"), built);
}

TEST_F(BakeTest, AStaleOrDamagedMeshIsRebuiltWithOneLine) {
    ASSERT_EQ(app::RunBake({"--build-list", buildList}), 0);
    const std::string expected =
        "navigation: " + baked + " was baked from other geometry or settings; building the navigation mesh";
    bool used = true;

    // The floor grew after the bake.
    std::ifstream in(scene);
    std::stringstream text;
    text << in.rdbuf();
    const std::string original = text.str();
    nlohmann::json doc = nlohmann::json::parse(original);
    bool grown = false;
    std::function<void(nlohmann::json&)> grow = [&](nlohmann::json& objects) {
        for (auto& o : objects) {
            if (!grown && o["name"] == "Floor") {
                o["components"][0]["size"][0] = o["components"][0]["size"][0].get<float>() + 2;
                grown = true;
            }
            if (o.contains("children")) grow(o["children"]);
        }
    };
    grow(doc["objects"]);
    ASSERT_TRUE(grown) << "the level has no Floor; update this test";
    std::ofstream(scene, std::ios::trunc) << doc.dump(4);
    EXPECT_EQ(Navigation(Load(used)), std::vector<std::string>{expected});
    EXPECT_FALSE(used);

    // Back to the baked geometry, but the file lost its end.
    std::ofstream(scene, std::ios::trunc) << original;
    fs::resize_file(baked, fs::file_size(baked) / 2);
    EXPECT_EQ(Navigation(Load(used)), std::vector<std::string>{expected});
    EXPECT_FALSE(used);
}

TEST_F(BakeTest, ARebuildThatFailsNoLongerClaimsTheBakedMesh) {
    ASSERT_EQ(app::RunBake({"--build-list", buildList}), 0);
    auto world = Loaded(1);
    engine::NavMesh& mesh = world->system<engine::NavMesh>();
    ASSERT_TRUE(mesh.Build());
    ASSERT_TRUE(mesh.usedBaked());
    for (engine::Collider* c : world->FindAll<engine::Collider>(true))
        c->walkable = false;
    EXPECT_FALSE(mesh.Build());
    EXPECT_FALSE(mesh.usedBaked());
}

// Levels and lessons switch on and off in play; the mesh baked at load serves whichever one is
// in play when the first guard needs it.
TEST_F(BakeTest, TheBakedMeshServesEveryLevelOfTheScene) {
    ASSERT_EQ(app::RunBake({"--build-list", buildList}), 0);
    for (int index : {0, 1}) {
        auto world = Loaded(index);
        engine::NavMesh& mesh = world->system<engine::NavMesh>();
        int levels = 0;
        for (const auto& root : world->activeScene().roots()) {
            if (root->activeFlag()) continue;
            SCOPED_TRACE(root->name());
            ++levels;
            root->SetActive(true);
            ASSERT_TRUE(mesh.Build());
            EXPECT_TRUE(mesh.usedBaked());
            root->SetActive(false);
        }
        EXPECT_GE(levels, 6) << "scene " << index;
    }
}

TEST_F(BakeTest, BadArgumentsAndMissingFilesFail) {
    EXPECT_EQ(app::RunBake({"--frames"}), 2);
    EXPECT_EQ(app::RunBake({"--build-list", dir + "/none.json"}), 1);
    EXPECT_FALSE(fs::exists(baked));
}

} // namespace
