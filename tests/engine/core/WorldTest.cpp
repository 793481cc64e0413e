/*
 * Checks the order in which a World calls behaviours and systems, and when destroyed objects
 * really go. Recorder and HookLog write a line for each hook into one shared list through Note, so
 * an expected call sequence can be compared as a whole. The fixture points gCalls at its own list
 * for the length of a test. Tests clear that list after the setup frames to leave just the frame
 * under study.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

std::vector<std::string>* gCalls = nullptr;

// Drops the note when no test is listening, so hooks may still run outside a test's body.
void Note(const std::string& what) {
    if (gCalls) gCalls->push_back(what);
}

class Recorder : public Behaviour {
public:
    std::string tag = "r";
    // Off by default, which keeps the fixed and late entries out of the tests that do not look at
    // them.
    bool steps = false; // also the fixed and late steps
    void OnCreate() override { Note(tag + ":OnCreate"); }
    void OnActivate() override { Note(tag + ":OnActivate"); }
    void OnDeactivate() override { Note(tag + ":OnDeactivate"); }
    void OnStart() override { Note(tag + ":OnStart"); }
    void OnFixedStep() override {
        if (steps) Note(tag + ":OnFixedStep");
    }
    void OnFrameStep() override { Note(tag + ":OnFrameStep"); }
    void OnLateStep() override {
        if (steps) Note(tag + ":OnLateStep");
    }
    void OnDestroy() override { Note(tag + ":OnDestroy"); }
    // Waits before its first note, so starting it writes nothing.
    Routine EveryFrame() {
        for (;;) {
            co_await NextFrame{};
            Note(tag + ":routine");
        }
    }
};

// Notes each hook of the frame; holds the game while `hold` is set.
class HookLog : public System {
public:
    explicit HookLog(World&) {}
    bool hold = false;
    void FixedStep(World&, float) override { Note("s:FixedStep"); }
    void TakeInput(World&) override { Note("s:Input"); }
    void FrameStep(World&, float) override { Note("s:Update"); }
    void AfterRoutines(World&, float) override { Note("s:AfterRoutines"); }
    void Animate(World&, float) override { Note("s:Animate"); }
    void FrameEnd(World&) override { Note("s:Render"); }
    // While this returns true, the step calls WhileHeld in place of the other hooks.
    bool HoldsGame(const World&) const override { return hold; }
    void WhileHeld(World&) override { Note("s:WhileHeld"); }
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls = &calls; }
    // The calls vector is destroyed before the world, because members go in reverse order of
    // declaration. Clearing the pointer first keeps hooks run by the world's own destruction from
    // writing into a dead vector.
    void TearDown() override { gCalls = nullptr; }
    World world;
    std::vector<std::string> calls;
};

TEST_F(WorldTest, CreationActivationStartThenFrames) {
    auto* sceneObj = world.CreateObject("a");
    sceneObj->AddComponent<Recorder>();
    world.StepFrames(2);
    // OnStart comes once, just before the first frame step, and the second frame adds only
    // OnFrameStep.
    EXPECT_EQ(calls, (std::vector<std::string>{"r:OnCreate", "r:OnActivate", "r:OnStart", "r:OnFrameStep",
                                               "r:OnFrameStep"}));
}

TEST_F(WorldTest, ChildOfInactiveParentGetsNothingUntilActivated) {
    auto* parent = world.CreateObject("p");
    parent->SetActive(false);
    auto* child = world.CreateObject("c", parent);
    child->AddComponent<Recorder>();
    world.StepFrames(3);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(child->activeInScene());
    // Activating the parent brings the child its whole sequence from OnCreate on, none of which
    // happened while the parent was inactive.
    parent->SetActive(true);
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"r:OnCreate", "r:OnActivate", "r:OnStart", "r:OnFrameStep"}));
}

TEST_F(WorldTest, DeferredDestroyRunsAtFrameEndAndHandlesReadNone) {
    auto* sceneObj = world.CreateObject("a");
    Ref<Recorder> ref = sceneObj->AddComponent<Recorder>();
    Ref<SceneObject> objectRef = sceneObj;
    world.Step();
    calls.clear();
    world.Destroy(sceneObj);
    EXPECT_TRUE(objectRef); // still there until the end of the frame
    world.Step();
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(ref);
    // The object still gets its frame step in the frame that removes it, and the teardown hooks
    // follow at the end of that frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"r:OnFrameStep", "r:OnDeactivate", "r:OnDestroy"}));
}

// One fixed step a frame: the frame's phases in their order, behaviours before systems.
TEST_F(WorldTest, AFrameRunsItsPhasesInOrder) {
    world.SetFrameLength(0.02f);
    // Asking the world for the system is enough to have its hooks run in the frames that follow.
    HookLog& hooks = world.system<HookLog>();
    auto* r = world.CreateObject("a")->AddComponent<Recorder>();
    r->steps = true;
    // This first frame uses up OnCreate, OnActivate and OnStart, so the list compared below holds
    // one ordinary frame.
    world.Step();
    r->StartRoutine(r->EveryFrame());
    calls.clear();
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"r:OnFixedStep", "s:FixedStep", "s:Input", "r:OnFrameStep",
                                               "s:Update", "r:routine", "s:AfterRoutines", "r:OnLateStep",
                                               "s:Animate", "s:Render"}));

    // A held frame runs only the holding hooks; it counts, but no time passes.
    hooks.hold = true;
    calls.clear();
    const double time = world.time();
    const auto frame = world.frameCount();
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"s:WhileHeld"}));
    EXPECT_EQ(world.frameCount(), frame + 1);
    EXPECT_EQ(world.time(), time);
}

TEST_F(WorldTest, ADelayedDestroyWaitsItsSecondsAndAComponentGoesAlone) {
    world.SetFrameLength(0.02f);
    auto* sceneObj = world.CreateObject("a");
    auto* kept = sceneObj->AddComponent<Recorder>();
    kept->tag = "kept";
    Ref<Recorder> dropped = sceneObj->AddComponent<Recorder>();
    dropped->tag = "dropped";
    Ref<SceneObject> objectRef = sceneObj;
    world.Step();
    world.Destroy(dropped.get());
    // At 0.02 s a frame the elapsed time reads 0.02, 0.04 and 0.06, so the 0.05 s delay is passed
    // in the third frame from here.
    world.Destroy(sceneObj, 0.05f);
    calls.clear();
    world.Step();
    EXPECT_FALSE(dropped);
    EXPECT_EQ(sceneObj->GetComponents<Recorder>().size(), 1u);
    // The dropped component takes part in this frame's steps, after the one added before it, and
    // is torn down at the frame's end. The kept one gets no teardown hooks, since its object lives
    // on.
    EXPECT_EQ(calls, (std::vector<std::string>{"kept:OnFrameStep", "dropped:OnFrameStep",
                                               "dropped:OnDeactivate", "dropped:OnDestroy"}));
    world.Step(); // 0.04 s
    EXPECT_TRUE(objectRef);
    world.Step(); // 0.06 s: gone at this frame's end
    EXPECT_FALSE(objectRef);
}

TEST_F(WorldTest, ImmediateDestroyIsAtOnce) {
    auto* sceneObj = world.CreateObject("a");
    Ref<SceneObject> objectRef = sceneObj;
    // No step follows: both the handle and the search by name must report the object gone as soon
    // as the call returns.
    world.DestroyAtOnce(sceneObj);
    EXPECT_FALSE(objectRef);
    EXPECT_EQ(world.Find("a"), nullptr);
}

} // namespace
