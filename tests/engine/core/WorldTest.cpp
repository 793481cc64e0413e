#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

std::vector<std::string>* gCalls = nullptr;

class Recorder : public Behaviour {
public:
    std::string tag = "r";
    void OnCreate() override { Note("OnCreate"); }
    void OnActivate() override { Note("OnActivate"); }
    void OnDeactivate() override { Note("OnDeactivate"); }
    void OnStart() override { Note("OnStart"); }
    void OnFrameStep() override { Note("OnFrameStep"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const std::string& what) {
        if (gCalls) gCalls->push_back(tag + ":" + what);
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls = &calls; }
    void TearDown() override { gCalls = nullptr; }
    World world;
    std::vector<std::string> calls;
};

TEST_F(LifecycleTest, CreationActivationStartThenFrames) {
    auto* go = world.CreateObject("a");
    go->AddComponent<Recorder>();
    world.StepFrames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"r:OnCreate", "r:OnActivate", "r:OnStart", "r:OnFrameStep",
                                               "r:OnFrameStep"}));
}

TEST_F(LifecycleTest, ChildOfInactiveParentGetsNothingUntilActivated) {
    auto* parent = world.CreateObject("p");
    parent->SetActive(false);
    auto* child = world.CreateObject("c", parent);
    child->AddComponent<Recorder>();
    world.StepFrames(3);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(child->activeInScene());
    parent->SetActive(true);
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"r:OnCreate", "r:OnActivate", "r:OnStart", "r:OnFrameStep"}));
}

TEST_F(LifecycleTest, DeferredDestroyRunsAtFrameEndAndHandlesReadNone) {
    auto* go = world.CreateObject("a");
    Ref<Recorder> ref = go->AddComponent<Recorder>();
    Ref<SceneObject> goRef = go;
    world.Step();
    calls.clear();
    world.Destroy(go);
    EXPECT_TRUE(goRef); // still there until the end of the frame
    world.Step();
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(ref);
    EXPECT_EQ(calls, (std::vector<std::string>{"r:OnFrameStep", "r:OnDeactivate", "r:OnDestroy"}));
}

TEST_F(LifecycleTest, ImmediateDestroyIsAtOnce) {
    auto* go = world.CreateObject("a");
    Ref<SceneObject> goRef = go;
    world.DestroyAtOnce(go);
    EXPECT_FALSE(goRef);
    EXPECT_EQ(world.Find("a"), nullptr);
}

} // namespace
