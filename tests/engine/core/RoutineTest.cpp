/*
 * Drives coroutine routines through a stepped World and checks when they start, resume and stop.
 * StartRoutine runs the body up to its first co_await at once, and later passes happen inside
 * World::Step. The behaviours record frame numbers, counters or ids, which the tests compare with
 * hand-counted passes. Deactivating the owning object ends its routines, while StopRoutine ends
 * just the one behind the handle.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class Runner : public Behaviour {
public:
    std::vector<std::int64_t> resumedAt;
    // Leaves n + 1 entries: one before each wait and one after the last.
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            resumedAt.push_back(Time::frameCount());
            co_await NextFrame{};
        }
        resumedAt.push_back(Time::frameCount());
    }
    Routine Seconds(float s) {
        resumedAt.push_back(Time::frameCount());
        co_await WaitSeconds(s);
        resumedAt.push_back(Time::frameCount());
    }
    // Counts before it waits, so starting it already adds 1. The counter must outlive the routine.
    Routine Forever(int* counter) {
        for (;;) {
            ++*counter;
            co_await NextFrame{};
        }
    }
};

// The world is declared first because the runner's initializer uses it.
struct RoutineTest : ::testing::Test {
    World world;
    Runner* runner = world.CreateObject("r")->AddComponent<Runner>();
};

TEST_F(RoutineTest, FirstPassRunsAtOnceThenOncePerFrame) {
    world.Step(); // frame 1
    runner->StartRoutine(runner->Frames(2));
    EXPECT_EQ(runner->resumedAt, (std::vector<std::int64_t>{1}));
    // The two waits end in frames 2 and 3. The routine has then finished, so the third step, frame
    // 4, adds nothing.
    world.StepFrames(3);
    EXPECT_EQ(runner->resumedAt, (std::vector<std::int64_t>{1, 2, 3}));
}

TEST_F(RoutineTest, AWaitResumesOnTheFirstFrameWhoseFrameTimesReachIt) {
    struct Case {
        float frameLength;
        float wait;
        std::int64_t resumeFrame; // frames after the start frame
    };
    // The count is the first whole number of frames that covers the wait: 0.11 / 0.02 is 5.5, so 6
    // frames, and 0.3 + 0.3 passes 0.5 after 2.
    for (Case c : {Case{0.02f, 0.1f, 5}, // sums to exactly the wait
                   Case{0.02f, 0.11f, 6}, Case{1.0f / 60, 1.5f, 90},
                   Case{0.1f, 0.0f, 1}, // a zero wait still yields a frame
                   Case{0.3f, 0.5f, 2}}) {
        World own;
        own.SetFrameLength(c.frameLength);
        auto* r = own.CreateObject("r")->AddComponent<Runner>();
        own.Step();
        r->StartRoutine(r->Seconds(c.wait));
        // The cap ends the loop if the routine never resumes; the longest case needs 90 steps.
        for (int i = 0; i < 200 && r->resumedAt.size() < 2; ++i)
            own.Step();
        ASSERT_EQ(r->resumedAt.size(), 2u) << c.frameLength << " " << c.wait;
        EXPECT_EQ(r->resumedAt[1] - r->resumedAt[0], c.resumeFrame) << c.frameLength << " " << c.wait;
    }
}

TEST_F(RoutineTest, DeactivationStopsAllRoutinesAndInactiveCannotStart) {
    int counter = 0;
    runner->StartRoutine(runner->Forever(&counter));
    world.StepFrames(2);
    // One pass at the start plus one in each of the two frames.
    EXPECT_EQ(counter, 3);
    runner->sceneObject().SetActive(false);
    world.StepFrames(3);
    EXPECT_EQ(counter, 3);
    EXPECT_EQ(world.routines().running(), 0u);
    LogCapture log;
    // A refused start returns a handle that tests false and logs one error.
    EXPECT_FALSE(runner->StartRoutine(runner->Forever(&counter)));
    EXPECT_EQ(log.Errors(), 1);
}

TEST_F(RoutineTest, StopByHandleLeavesOthersRunning) {
    int a = 0, b = 0;
    RoutineHandle ha = runner->StartRoutine(runner->Forever(&a));
    RoutineHandle hb = runner->StartRoutine(runner->Forever(&b));
    runner->StopRoutine(ha);
    world.StepFrames(2);
    // Only the pass made by StartRoutine counted for a, as it was stopped before the first step.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    EXPECT_FALSE(runner->IsRunning(ha));
    EXPECT_TRUE(runner->IsRunning(hb));
}

// A routine that switches its own object off mid-pass must finish that pass safely.
class SelfStopper : public Behaviour {
public:
    int passes = 0;
    Routine Run() {
        ++passes;
        co_await NextFrame{};
        ++passes;
        sceneObject().SetActive(false);
        ++passes; // the rest of this pass still runs
        co_await NextFrame{};
        ++passes;
    }
};

TEST_F(RoutineTest, DeactivatingItsOwnObjectEndsTheRoutineAfterThePass) {
    World world;
    auto* s = world.CreateObject("s")->AddComponent<SelfStopper>();
    s->StartRoutine(s->Run());
    world.StepFrames(3);
    // Pass 1 runs at the start, passes 2 and 3 in the first frame around SetActive. The second
    // wait never resumes, so the fourth increment is not reached.
    EXPECT_EQ(s->passes, 3);
    EXPECT_EQ(world.routines().running(), 0u);
}

TEST_F(RoutineTest, RoutinesResumeInStartOrder) {
    std::vector<int> order;
    struct Tagger : Behaviour {
        Routine Tag(std::vector<int>* out, int id) {
            for (;;) {
                // Waiting before the first push keeps the starts themselves out of the recorded
                // order.
                co_await NextFrame{};
                out->push_back(id);
            }
        }
    };
    auto* t = world.CreateObject("t")->AddComponent<Tagger>();
    RoutineHandle first = t->StartRoutine(t->Tag(&order, 1));
    t->StartRoutine(t->Tag(&order, 2));
    t->StopRoutine(first);
    t->StartRoutine(t->Tag(&order, 3)); // may reuse the stopped slot, but runs after 2
    world.StepFrames(2);
    EXPECT_EQ(order, (std::vector<int>{2, 3, 2, 3}));
}

} // namespace
