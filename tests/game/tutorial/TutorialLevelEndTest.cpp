/*
 * Feeds colliders to two level ends and records what the tutorial event carries. A body on the
 * player layer raises it with that end's reload flag, and one on the enemy layer does not.
 */
#include "game/tutorial/TutorialLevelEnd.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "game/flow/EventManager.h"
#include "game/flow/eLayers.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(TutorialLevelEndTest, OnlyThePlayerReachesTheEndAndItCarriesTheReloadChoice) {
    World world;
    world.MakeCurrent();
    std::vector<bool> raised;
    // Its address serves as the second half of the subscription key, since a lambda has no method
    // to name.
    char tag = 0;
    EventManager::OnPlayerReachedTutorialLevelEnd.Subscribe(&raised, &tag,
                                                            [&](bool r) { raised.push_back(r); });
    auto* end = world.CreateObject("End")->AddComponent<TutorialLevelEnd>();
    EXPECT_TRUE(end->TriggerSceneReload);
    auto* stay = world.CreateObject("End (stay)")->AddComponent<TutorialLevelEnd>();
    stay->TriggerSceneReload = false;
    SceneObject* hero = world.CreateObject("Hero");
    hero->SetLayer(eLayers::Player);
    auto* heroBody = hero->AddComponent<BoxCollider>();
    SceneObject* guard = world.CreateObject("Guard");
    guard->SetLayer(eLayers::Enemy);
    auto* guardBody = guard->AddComponent<BoxCollider>();

    end->OnZoneEnter(*guardBody);
    end->OnZoneEnter(*heroBody);
    stay->OnZoneEnter(*heroBody);
    EventManager::OnPlayerReachedTutorialLevelEnd.Unsubscribe(&raised, &tag);
    // The guard went first and left no entry; the two values follow the order of the player's
    // calls.
    EXPECT_EQ(raised, (std::vector<bool>{true, false}));
}

} // namespace
