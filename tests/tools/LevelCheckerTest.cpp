#include "tools/check/LevelChecker.h"
#include "app/runner/Registration.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kFixtures = DECOY_SOURCE_DIR "/tests/scenes/check";

std::vector<tools::Finding> Check(const std::string& buildList) {
    app::RegisterAllTypes();
    std::string error;
    auto findings = tools::CheckBuildList(buildList, error);
    EXPECT_TRUE(findings) << error;
    return findings ? *findings : std::vector<tools::Finding>{};
}

// Each fixture scene breaks one rule (or none) and gets exactly these findings.
struct Case {
    const char* scene;
    std::vector<std::pair<std::string, std::string>> findings; // object path, what
};

const std::vector<Case> kCases = {
    // Behind a closed door, which opens in play, the exit still counts as reachable.
    {"clean", {}},
    {"missing-reference", {{"Player", "ShapeShifter.Prison is not set"}}},
    {"missing-rigidbody",
     {{"Player", "PlayerController.m_Rigidbody is not set (required when useRigidbody is on)"}}},
    {"missing-template",
     {{"", "does not load: " + kFixtures +
               "/scenes/missing-template.json: object 'Coin', key "
               "'Coin.collectParticleEffect': no template \"Sparkle\" in this scene or in " +
               kFixtures + "/templates/Sparkle.json"}}},
    {"no-joystick", {{"Player", "PlayerController needs a Joystick in the scene; there is none"}}},
    {"no-location-guide",
     {{"Panel", "HackingPoint needs an active object named \"LocationGuide\" in the scene; there is none"}}},
    {"template-error",
     {{"template:Sword",
       "instantiating it logs an error: Sword: weapon without a ShapeShifter on it or above it"}}},
    {"template-reference", {{"template:Crate", "CloneableObject.outline is not set"}}},
    {"missing-state",
     {{"Wall/Door",
       "Door drives the animator on 'Wall/Door' (controller \"DoorWithoutOpen\") has no state \"Open\""}}},
    {"missing-parameter",
     {{"Player",
       "ShapeShifter drives the animator on 'Player/Model' (controller \"CharacterWithoutCarry\") has no "
       "parameter \"isCarrying\" (bool)"}}},
    {"wrong-parameter-kind",
     {{"Player", "ShapeShifter drives the animator on 'Player/Model' (controller \"CharacterGunIsFloat\"): "
                 "parameter \"Gun\" is a float, expected a bool"}}},
    {"sound-without-clip", {{"Sounds", "SoundManager: sound type FootStepSound has no clip"}}},
    // Model files are opened only when drawn: the checker opens them.
    {"missing-model", {{"Barrel", "MeshRenderer.mesh 'models/missing.gltf' does not load: no such file"}}},
    {"model-outside",
     {{"Barrel",
       "MeshRenderer.mesh '../outside/barrel.gltf' does not load: '../outside/barrel.gltf' leaves the "
       "assets folder (no '..' allowed)"}}},
    {"model-buffer-outside",
     {{"Barrel", "MeshRenderer.mesh 'models/buffer-outside.gltf' does not load: buffer 0 'uri': "
                 "'../../outside/data.bin' leaves the assets folder (no '..' allowed)"}}},
    {"no-walkable",
     {{"", "the navmesh does not build: the scene has nothing to walk on (no enabled static collider marked "
           "walkable)"}}},
    // Walled in: the walk ends outside the wall.
    {"unreachable-coin",
     {{"Coin",
       "Coin is not reachable on the navmesh from the player's start (the nearest walk ends 2.04 m away)"}}},
    {"unreachable-key",
     {{"Key",
       "Key is not reachable on the navmesh from the player's start (the nearest walk ends 2.30 m away)"}}},
    {"unreachable-waypoint",
     {{"Route/B",
       "Waypoints[1] of the Enemy on 'Guard' is not reachable on the navmesh from the player's start (the "
       "nearest walk ends 2.55 m away)"}}},
    // Each level object is switched on alone, as the flow does: the second one's floor is an island.
    // The same block without its door behaviour stays shut.
    {"wall-instead-of-door",
     {{"Exit",
       "LevelCompleteZone is not reachable on the navmesh from the player's start (the nearest walk ends "
       "3.60 m away)"}}},
    {"levels",
     {{"Level 2/Coin",
       "Coin is not reachable on the navmesh from the player's start (the nearest walk ends 19.90 m away)"}}},
    // A level with its own player is walked from there: its island coin is reached, the mainland's not.
    {"level-players",
     {{"Level 2/Mainland",
       "Coin is not reachable on the navmesh from the player's start (the nearest walk ends 24.10 m away)"}}},
    // An upgrade entry without its buy button can never be bought.
    {"upgrade-without-button", {{"Canvas/Power", "upgrd_CharacterMoveSpeed.PurchaseButton is not set"}}},
    // What a level's player looks up must be in play with that level: another level's camera is not.
    {"level-without-camera",
     {{"Level 2/Player",
       "PlayerController needs a Camera in 'Level 2' or outside the level objects; there is none"}}},
};

class LevelCheckerTest : public testing::Test {
protected:
    void SetUp() override {
        app::RegisterAllTypes();
        char tmpl[] = "/tmp/decoy-check-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        fs::copy(kFixtures, dir, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string dir;
};

TEST_F(LevelCheckerTest, EachFixtureSceneGetsExactlyItsFinding) {
    const auto findings = Check(kFixtures + "/build.json");
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> byScene;
    for (const auto& f : findings) {
        const auto slash = f.scene.rfind('/');
        const std::string stem = f.scene.substr(slash + 1, f.scene.size() - slash - 6); // no ".json"
        byScene[stem].emplace_back(f.object, f.what);
    }
    for (const Case& c : kCases) {
        EXPECT_EQ(byScene[c.scene], c.findings) << c.scene;
        byScene.erase(c.scene);
    }
    for (const auto& [scene, rest] : byScene)
        ADD_FAILURE() << "no case for the findings of " << scene << ": " << rest.front().second;
}

TEST_F(LevelCheckerTest, CommandPrintsOneLineAFindingAndSaysByItsStatus) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(tools::RunCheck({"--build-list", dir + "/clean.json"}, ""), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    testing::internal::CaptureStdout();
    EXPECT_EQ(tools::RunCheck({}, dir + "/build.json"), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(dir + "/scenes/missing-reference.json: Player: ShapeShifter.Prison is not set\n"),
              std::string::npos)
        << out;

    EXPECT_EQ(tools::RunCheck({"--build-list", dir + "/no-such-list.json"}, ""), 2);
    EXPECT_EQ(tools::RunCheck({"--build-list"}, dir + "/build.json"), 2);
    EXPECT_EQ(tools::RunCheck({"--frames", "3"}, dir + "/build.json"), 2);
}

} // namespace
