/*
 * Checks that one EventManager stays in charge across scene loads and that its event lists begin
 * in a known state. The fixture registers the two manager types and installs a loader that builds
 * a fresh hub per load, so a reload brings in a second candidate. Tests then compare raw pointers
 * to tell the surviving hub from a copy.
 */
#include "game/flow/EventManager.h"
#include "game/flow/Managers.h"
#include "game/flow/UIManager.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct EventManagerTest : ::testing::Test {
    void SetUp() override {
        TypeRegistry::instance().Add<EventManager>("EventManager").Order(-1000);
        TypeRegistry::instance().Add<UIManager>("UIManager").Order(-1000);
        world.SetSceneLoader(
            [](World& w, Scene&, int) {
                // Every load of this scene carries its own hub, as the level scene does.
                auto* hub = w.CreateObject("Hub");
                hub->AddComponent<EventManager>()->IsActive = true;
                w.CreateObject("Level");
                return true;
            },
            1);
    }
    World world;
};

TEST_F(EventManagerTest, OneHubSurvivesReloadsAndTheCopyNeverRegisters) {
    ASSERT_TRUE(world.LoadSceneNow(0));
    EventManager* first = Managers::EventManager.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sceneObject().scene(), world.FindIncludingInactive("Hub")->scene());
    for (int i = 0; i < 3; ++i) {
        world.LoadScene(0);
        world.Step();
        EXPECT_EQ(Managers::EventManager.get(), first);
    }
    // Four hubs have been built by now, one by LoadSceneNow and three by the loop, and a single
    // one may remain.
    world.Step();
    EXPECT_EQ(world.FindAll<EventManager>().size(), 1u);
    EXPECT_EQ(EventManager::Instance(), first);
}

TEST_F(EventManagerTest, InstanceFindsOrMakesTheHub) {
    // No scene has been loaded here, so there is no hub to find and the call has to create one.
    EventManager* made = EventManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->sceneObject().name(), "EventManager");
    EXPECT_EQ(Managers::EventManager.get(), made);
    EXPECT_EQ(EventManager::Instance(), made);
}

TEST_F(EventManagerTest, ListsStartWithTheirDoNothingSubscriber) {
    auto* hub = world.CreateObject("h")->AddComponent<EventManager>();
    EXPECT_EQ(hub->OnMoneyCollected.count(), 1u);
    EXPECT_EQ(hub->OnAllPointsHacked.count(), 1u);
    EXPECT_TRUE(hub->OnAllMoneyCollected.empty());
    EXPECT_TRUE(hub->OnFinalDoorClosed.empty());
    EXPECT_TRUE(hub->OnPlayerReachedFinalDoor.empty());
    // The list is static and outlives a test, so the check is for at least one subscriber instead
    // of an exact count.
    EXPECT_GE(EventManager::OnGameStarted.count(), 1u);
    hub->OnMoneyCollected.Raise(nullptr); // only the do-nothing subscriber: no effect
    EventManager::OnPlayerDetected.Raise();
}

TEST_F(EventManagerTest, SingletonDetachesFromItsParent) {
    auto* parent = world.CreateObject("parent");
    auto* child = world.CreateObject("ui", parent);
    child->AddComponent<UIManager>();
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(Managers::UIManager.get(), child->GetComponent<UIManager>());
}

} // namespace
