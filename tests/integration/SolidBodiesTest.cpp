// In the shipped level scene the player is a body: walls, props and a shut door stop it, and a
// door opened with its key lets it through at once. Headless, the joystick pushed as an input
// script pushes it; the level is picked through the stored level number.
#include "app/runner/Session.h"
#include "engine/storage/Preferences.h"
#include "game/flow/GameManager.h"
#include "game/player/ShapeShifter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class SolidBodiesTest : public ::testing::Test {
protected:
    void Open(int storedLevel) {
        char tmpl[] = "/tmp/decoy-solid-XXXXXX";
        dir = mkdtemp(tmpl);
        app::RunOptions o;
        o.headless = true;
        o.dataDir = dir + "/data";
        o.scene = 1;
        o.trace = dir + "/run.trace";
        ASSERT_TRUE(session.Open(o));
        engine::Preferences::SetInt("CurrentLevel", storedLevel);
        ASSERT_TRUE(world().LoadSceneNow(1));
        world().StepFrames(3);
        world().FindFirst<GameManager>()->StartGame();
        world().StepFrames(3);
        level = storedLevel;
    }
    void TearDown() override {
        session.Close(true);
        std::filesystem::remove_all(dir);
    }
    engine::World& world() { return session.world(); }
    engine::Transform& player() { return world().FindFirst<ShapeShifter>()->transform(); }
    void Put(float x, float z) {
        player().SetPosition({x + 100.0f * static_cast<float>(level), 0, z});
        world().StepFrames(2);
    }
    // Pushes the stick straight up the screen (north) for a while; where the player ends.
    engine::Vector3 WalkNorth(int frames) {
        world().input().joystickOverride = engine::Vector2{0, 1};
        world().StepFrames(frames);
        world().input().joystickOverride.reset();
        world().StepFrames(2);
        engine::Vector3 p = player().position();
        p.x -= 100.0f * static_cast<float>(level);
        return p;
    }

    std::string dir;
    app::Session session;
    int level = 0;
};

TEST_F(SolidBodiesTest, AWallStopsThePlayerAtItsFace) {
    Open(1);
    Put(-5, 3); // south of the wall from x -10 to -2 at z 6
    const engine::Vector3 p = WalkNorth(120);
    EXPECT_NEAR(p.z, 5.5f - 0.25f, 0.05f);
    EXPECT_NEAR(p.y, 0, 1e-3f) << "the body keeps to the floor";
    EXPECT_NEAR(p.x, -5, 0.05f);
}

TEST_F(SolidBodiesTest, AShutDoorStopsThePlayerUntilItsKeyOpensIt) {
    Open(1);
    Put(0, 2);
    EXPECT_LT(WalkNorth(120).z, 6 - 0.15f) << "the door wants its key";
    Put(-5, -6); // the key
    Put(0, 2);
    EXPECT_GT(WalkNorth(120).z, 7) << "opened with the key, the door is no obstacle";
}

TEST_F(SolidBodiesTest, APropStopsThePlayer) {
    Open(4);
    Put(2.5f, -8); // south of the crate at (2.5, -5)
    EXPECT_NEAR(WalkNorth(120).z, -5.5f - 0.25f, 0.05f);
}

} // namespace
