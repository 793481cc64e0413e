#include "engine/core/Engine.h"
#include "engine/navigation/CrowdWorkers.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationAgent.h"
#include "engine/physics/BoxCollider.h"
#include "support/WalkableFloor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

using namespace engine;

namespace {

// Two crowds crossing through a gap in a wall, pressed together so that every part of a crowd
// step has work: boundaries, neighbours, avoidance, collisions. Half of them join late, so the
// crowd also grows past its first size while it walks.
bool SameBits(const Vector3& a, const Vector3& b) {
    auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
    return bits(a.x) == bits(b.x) && bits(a.y) == bits(b.y) && bits(a.z) == bits(b.z);
}

std::vector<Vector3> CrossingCrowds(int threads, int frames) {
    World world;
    support::WalkableFloor(world, 40);
    for (float z : {-11.0f, 11.0f}) {
        SceneObject* wall = world.CreateObject("wall");
        wall->transform().SetPosition({0, 1, z});
        wall->AddComponent<BoxCollider>()->size = {1, 2, 18};
    }
    EXPECT_TRUE(world.system<NavMesh>().Build());
    world.system<NavMesh>().SetCrowdThreads(threads);
    std::vector<NavigationAgent*> agents;
    agents.reserve(320);
    auto join = [&](int first, int count) {
        for (int i = first; i < first + count; ++i) {
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            const int place = i / 2; // the two crowds fill the same places, mirrored
            const int row = place / 15;
            SceneObject* sceneObj = world.CreateObject("guard");
            sceneObj->transform().SetPosition({side * (4.0f + 0.8f * static_cast<float>(place % 15)), 0,
                                               -6.0f + 0.8f * static_cast<float>(row)});
            auto* agent = sceneObj->AddComponent<NavigationAgent>();
            agent->speed = 3;
            EXPECT_TRUE(agent->GoTo({-side * 15, 0, 0}));
            agents.push_back(agent);
        }
    };
    join(0, 160);
    world.StepFrames(frames / 3);
    join(160, 160);
    world.StepFrames(frames - frames / 3);
    std::vector<Vector3> at;
    at.reserve(agents.size());
    for (NavigationAgent* a : agents)
        at.push_back(a->transform().position());
    return at;
}

// Every pass shared among all the threads, and as the timings decide (some passes shared,
// some not, from one frame to the next).
TEST(CrowdThreadsTest, AgentsMoveBitForBitTheSameOnAnyNumberOfThreads) {
    const std::vector<Vector3> alone = CrossingCrowds(1, 240);
    ASSERT_EQ(alone.size(), 320u);
    // They did walk: the first agent started at x = -4, away from the gap.
    EXPECT_GT(alone[0].x, -3.0f);
    for (bool always : {true, false})
        for (int threads : {2, 5}) {
            CrowdWorkers::shareAlways = always;
            const std::vector<Vector3> shared = CrossingCrowds(threads, 240);
            CrowdWorkers::shareAlways = false;
            ASSERT_EQ(shared.size(), alone.size());
            for (std::size_t i = 0; i < alone.size(); ++i)
                ASSERT_TRUE(SameBits(shared[i], alone[i]))
                    << threads << " threads" << (always ? ", every pass shared" : "") << ", agent " << i
                    << ": (" << shared[i].x << ", " << shared[i].z << ") against (" << alone[i].x << ", "
                    << alone[i].z << ")";
        }
}

// Each agent of a pass is visited once, whoever takes its piece; a pass too short to repay
// waking a thread never starts one.
TEST(CrowdThreadsTest, SharedPassesCoverEachAgentOnceAndShortOnesStayOnTheCallingThread) {
    struct Visits {
        std::vector<std::atomic<int>> count;
        std::atomic<int> otherWorkers{0};
    };
    auto pass = [](void* context, int begin, int end, int worker) {
        auto* v = static_cast<Visits*>(context);
        for (int i = begin; i < end; ++i)
            v->count[static_cast<std::size_t>(i)].fetch_add(1);
        if (worker != 0) v->otherWorkers.fetch_add(1);
    };
    {
        CrowdWorkers workers(4);
        CrowdWorkers::shareAlways = true;
        for (int n : {1, 2, 7, 1000}) {
            Visits v{std::vector<std::atomic<int>>(static_cast<std::size_t>(n))};
            for (int round = 0; round < 20; ++round)
                workers.run(round % 3, n, pass, &v);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(v.count[static_cast<std::size_t>(i)].load(), 20) << n << " agents, agent " << i;
        }
        CrowdWorkers::shareAlways = false;
        EXPECT_EQ(workers.startedThreads(), 3);
    }
    CrowdWorkers workers(4);
    Visits v{std::vector<std::atomic<int>>(300)};
    for (int round = 0; round < 200; ++round) {
        workers.run(1, 300, pass, &v);
        EXPECT_EQ(workers.threadsOfLastPass(1), 1);
    }
    EXPECT_EQ(v.otherWorkers.load(), 0);
    EXPECT_EQ(workers.startedThreads(), 0);
}

// A long pass whose pieces cannot run side by side (they take turns on one lock) gains nothing
// from helpers: after a few tries it runs on the calling thread, but for a try now and then.
TEST(CrowdThreadsTest, APassThatSharingCannotSpeedUpRunsOnTheCallingThread) {
    struct Turns {
        std::mutex lock;
    } turns;
    auto pass = [](void* context, int begin, int end, int) {
        std::lock_guard<std::mutex> hold(static_cast<Turns*>(context)->lock);
        // About 2 us of work per agent, on whichever thread holds the lock.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(2 * (end - begin));
        while (std::chrono::steady_clock::now() < until) {
        }
    };
    CrowdWorkers workers(4);
    int shared = 0;
    for (int round = 0; round < 300; ++round) {
        workers.run(1, 400, pass, &turns);
        if (round >= 100 && workers.threadsOfLastPass(1) > 1) ++shared;
    }
    EXPECT_LE(shared, 20) << "of the last 200 passes";
}

} // namespace
