/*
 * Checks which lifecycle callbacks a Behaviour gets, and in what order, as its object is created,
 * activated, stepped and destroyed. Recorder writes its callbacks into the list that the fixture
 * hangs on gCalls, and comparing the whole list makes an extra or repeated call fail a test just
 * as a missing one does.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

std::vector<std::string>* gCalls = nullptr;

class Recorder : public Behaviour {
public:
    std::string tag = "r";
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Note(const std::string& what) {
        if (gCalls) gCalls->push_back(tag + ":" + what);
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { gCalls = &calls; }
    // The world outlives calls when the fixture is destroyed, so an OnDestroy sent that late must
    // find gCalls null.
    void TearDown() override { gCalls = nullptr; }
    World world;
    std::vector<std::string> calls;
};

TEST_F(LifecycleTest, CreationActivationStartThenFrames) {
    auto* go = world.CreateObject("a");
    go->AddComponent<Recorder>();
    world.StepFrames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update", "r:Update"}));
}

// The child is active in itself but hangs under an inactive parent, so even Awake waits;
// activation then brings the full sequence once, despite the three earlier frames.
TEST_F(LifecycleTest, ChildOfInactiveParentGetsNothingUntilActivated) {
    auto* parent = world.CreateObject("p");
    parent->SetActive(false);
    auto* child = world.CreateObject("c", parent);
    child->AddComponent<Recorder>();
    world.StepFrames(3);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    world.Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"r:Awake", "r:OnEnable", "r:Start", "r:Update"}));
}

// Destroy only marks the object, so the following step still gives it an Update before OnDisable
// and OnDestroy. Clearing the list beforehand drops the creation calls.
TEST_F(LifecycleTest, DeferredDestroyRunsAtFrameEndAndHandlesReadNone) {
    auto* go = world.CreateObject("a");
    Ref<Recorder> ref = go->AddComponent<Recorder>();
    Ref<GameObject> goRef = go;
    world.Step();
    calls.clear();
    world.Destroy(go);
    EXPECT_TRUE(goRef); // still there until the end of the frame
    world.Step();
    EXPECT_FALSE(goRef);
    EXPECT_FALSE(ref);
    EXPECT_EQ(calls, (std::vector<std::string>{"r:Update", "r:OnDisable", "r:OnDestroy"}));
}

TEST_F(LifecycleTest, ImmediateDestroyIsAtOnce) {
    auto* go = world.CreateObject("a");
    Ref<GameObject> goRef = go;
    world.DestroyImmediate(go);
    EXPECT_FALSE(goRef);
    EXPECT_EQ(world.Find("a"), nullptr);
}

} // namespace
