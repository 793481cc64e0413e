#include "engine/navigation/NavigationAgent.h"
#include "engine/core/Engine.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "support/WalkableFloor.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A 20 x 20 m floor with a wall across the middle: x in [-0.5, 0.5], z in [-6, 6].
class NavigationAgentTest : public ::testing::Test {
protected:
    void Level(bool walkableFloor = true) {
        support::WalkableFloor(world, 20, walkableFloor);
        SceneObject* wall = world.CreateObject("wall");
        wall->transform().SetPosition({0, 1, 0});
        wall->AddComponent<BoxCollider>()->size = {1, 2, 12};
    }
    NavigationAgent* Agent(Vector3 at) {
        SceneObject* sceneObj = world.CreateObject("guard");
        sceneObj->transform().SetPosition(at);
        return sceneObj->AddComponent<NavigationAgent>();
    }
    // A mesh that cannot serve the agent: one error line, and the agent stands where it was put.
    void ExpectOneErrorAndTheAgentStands(bool walkableFloor, Vector3 agentAt, const char* error) {
        Level(walkableFloor);
        world.system<NavMesh>().Build();
        EXPECT_EQ(log.Errors(), 0) << "nobody needs the mesh yet";
        NavigationAgent* agent = Agent(agentAt);
        for (int i = 0; i < 30; ++i) {
            agent->GoTo({5, 0, 0});
            agent->SetStopped(i % 2 == 0);
            world.Step();
        }
        EXPECT_EQ(agent->transform().position(), agentAt);
        EXPECT_FALSE(agent->isOnNavMesh());
        ASSERT_EQ(log.Errors(), 1);
        EXPECT_NE(log.lines().front().text.find(error), std::string::npos) << log.lines().front().text;
    }
    World world;
    LogCapture log;
};

TEST_F(NavigationAgentTest, WalksAroundTheWallToTheDestination) {
    Level();
    ASSERT_TRUE(world.system<NavMesh>().Build());
    NavigationAgent* agent = Agent({-5, 0, 0});
    agent->speed = 4;
    ASSERT_TRUE(agent->GoTo({5, 0, 0}));
    world.Step();
    // Around the end of the wall: well over the 10 m straight line.
    EXPECT_GT(agent->distanceLeft(), 14.5f);

    float widest = 0;
    for (int i = 0; i < 60 * 8 && agent->distanceLeft() > 0.05f; ++i) {
        agent->GoTo({5, 0, 0}); // as a patrol does, every frame
        world.Step();
        const Vector3 p = agent->transform().position();
        widest = std::max(widest, std::fabs(p.z));
        if (std::fabs(p.x) < 0.5f + 0.3f) {
            EXPECT_GT(std::fabs(p.z), 6.2f) << "walked through the wall at x " << p.x;
        }
    }
    const Vector3 p = agent->transform().position();
    EXPECT_NEAR(p.x, 5, 0.1f);
    EXPECT_NEAR(p.z, 0, 0.1f);
    EXPECT_NEAR(p.y, 0, 0.02f); // on the floor, not on the voxel tops
    EXPECT_GT(widest, 6.2f);
    EXPECT_EQ(log.Errors(), 0);
}

TEST_F(NavigationAgentTest, StopsAtOnceWhenToldAndWalksOnWhenResumed) {
    Level(); // no explicit build: the first agent builds the mesh
    NavigationAgent* agent = Agent({-5, 0, 3});
    agent->GoTo({-5, 0, -3});
    world.StepSeconds(0.5f);
    ASSERT_GT(agent->velocity().magnitude(), 1.0f);

    agent->SetStopped(true);
    const Vector3 at = agent->transform().position();
    world.StepSeconds(1);
    EXPECT_LT(Vector3::Distance(agent->transform().position(), at), 1e-3f);
    EXPECT_EQ(agent->velocity(), Vector3{});
    // A new destination while stopped waits for the resume.
    agent->GoTo({-7, 0, -3});
    world.StepSeconds(0.5f);
    EXPECT_LT(Vector3::Distance(agent->transform().position(), at), 1e-3f);

    agent->SetStopped(false);
    world.StepSeconds(5);
    EXPECT_LT(Vector3::Distance(agent->transform().position(), {-7, 0, -3}), 0.1f);
    EXPECT_LT(agent->distanceLeft(), 0.1f);

    // Switched off (a dead guard) it leaves the crowd and stays put; back on, it walks again.
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->GoTo({-5, 0, 3}));
    world.StepSeconds(1);
    EXPECT_LT(Vector3::Distance(agent->transform().position(), {-7, 0, -3}), 0.1f);
    agent->SetEnabled(true);
    world.StepSeconds(4);
    EXPECT_LT(Vector3::Distance(agent->transform().position(), {-5, 0, 3}), 0.1f);
}

TEST_F(NavigationAgentTest, NothingWalkableLogsOneErrorAndTheAgentStands) {
    ExpectOneErrorAndTheAgentStands(false, {-5, 0, 0}, "nothing to walk on");
}

TEST_F(NavigationAgentTest, AnAgentOffTheMeshLogsOneErrorAndStands) {
    ExpectOneErrorAndTheAgentStands(true, {40, 0, 40}, "'guard' at (40.00, 0.00, 40.00)");
}

} // namespace

// A walk that cannot get there ends at the connected mesh's nearest point, not where the search
// gave up: here the edge of the floor facing a separate island.
TEST_F(NavigationAgentTest, PathEndsAtTheTargetOrAtTheNearestConnectedPoint) {
    Level();
    SceneObject* island = world.CreateObject("island");
    island->transform().SetPosition({20, -0.5f, 0});
    auto* top = island->AddComponent<BoxCollider>();
    top->size = {4, 1, 4};
    top->walkable = true;
    NavMesh& mesh = world.system<NavMesh>();
    ASSERT_TRUE(mesh.Build());

    Vector3 end;
    ASSERT_TRUE(mesh.FindPath({-5, 0, 0}, {5, 0, 3}, end)); // around the wall
    EXPECT_NEAR(end.x, 5, 0.2f);
    EXPECT_NEAR(end.z, 3, 0.2f);

    ASSERT_TRUE(mesh.FindPath({-5, 0, 0}, {20, 0, 0}, end));
    EXPECT_NEAR(end.x, 10 - 0.35f, 0.25f); // the floor's edge, less the agent's radius
    EXPECT_NEAR(end.z, 0, 0.25f);

    EXPECT_FALSE(mesh.FindPath({-5, 0, 0}, {60, 0, 0}, end)); // no mesh near the target
}

// Agents that join one by one after the mesh was built: the crowd outgrows its first size and
// every agent keeps walking, those that joined early included.
TEST_F(NavigationAgentTest, TheCrowdGrowsPastItsFirstSizeAndKeepsEveryAgentWalking) {
    support::WalkableFloor(world, 60);
    ASSERT_TRUE(world.system<NavMesh>().Build());
    std::vector<NavigationAgent*> agents;
    for (int i = 0; i < 600; ++i) {
        SceneObject* sceneObj = world.CreateObject("guard");
        sceneObj->transform().SetPosition(
            {-27.0f + 2.0f * static_cast<float>(i % 25), 0, -27.0f + 2.0f * static_cast<float>(i / 25)});
        agents.push_back(sceneObj->AddComponent<NavigationAgent>());
        ASSERT_TRUE(agents.back()->isOnNavMesh()) << "agent " << i;
        if (i == 0) {
            ASSERT_TRUE(agents[0]->GoTo({27, 0, 27}));
        }
        if (i == 300) world.StepFrames(10); // the first agent is on its way before the crowd grows
    }
    const Vector3 before = agents[0]->transform().position();
    world.StepFrames(30);
    EXPECT_GT(Vector3::Distance(agents[0]->transform().position(), before), 0.5f);
    EXPECT_TRUE(agents[0]->hasDestination());
    EXPECT_EQ(log.Errors(), 0);
}

// A floor too wide for one tile is built in tiles; an agent walks across their seams.
TEST_F(NavigationAgentTest, AnAgentWalksAcrossTheTilesOfAWideFloor) {
    support::WalkableFloor(world, 150);
    SceneObject* sceneObj = world.CreateObject("guard");
    sceneObj->transform().SetPosition({-60, 0, -60});
    auto* agent = sceneObj->AddComponent<NavigationAgent>();
    agent->speed = 10;
    agent->acceleration = 50;
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->GoTo({60, 0, 60}));
    for (int i = 0; i < 60 * 25 && agent->distanceLeft() > 0.05f; ++i)
        world.Step();
    EXPECT_NEAR(agent->transform().position().x, 60, 0.1f);
    EXPECT_NEAR(agent->transform().position().z, 60, 0.1f);
    EXPECT_EQ(log.Errors(), 0);
}
