/*
 * Follows money from its appearance to its collection. A coin announces itself through the hub
 * when it starts, and the collection lists it; the player's touch then pays its value, takes it
 * off the list and raises OnAllMoneyCollected once nothing is left. The last test covers the
 * effect copy that a collected coin leaves behind for a limited time.
 */
#include "LevelFixture.h"

#include "game/economy/CurrencyManager.h"
#include "game/level/Coin.h"
#include "game/level/MoneyCollection.h"

#include "engine/media/MediaTypes.h"

using namespace engine;

namespace {

using MoneyTest = LevelFixture;

TEST_F(MoneyTest, ExcludedMoneyPaysButDoesNotCount) {
    auto* collection = world.CreateObject("Money")->AddComponent<MoneyCollection>();
    int allCollected = 0;
    hub->OnAllMoneyCollected.Subscribe(this, &allCollected, [&] { ++allCollected; });
    Coin* counted = world.CreateObject("Coin")->AddComponent<Coin>();
    Coin* excluded = world.CreateObject("Bonus")->AddComponent<Coin>();
    // Set before the first step, because the coin reads the flag when it starts and announces
    // itself.
    excluded->ExcludeFromTotalCoins = true;
    excluded->pointValue = 7;
    BoxCollider* playerCollider = Body("Player", eLayers::Player);
    world.Step();
    hub->OnMoneySpawned.Raise(counted); // a second announcement keeps one entry
    ASSERT_EQ(collection->coins.size(), 1u);

    // The total is static and may carry money from earlier tests, so the check compares the
    // difference: 7 for this coin.
    int before = CurrencyManager::totalCoins();
    excluded->OnZoneEnter(*playerCollider);
    EXPECT_EQ(CurrencyManager::totalCoins(), before + 7);
    EXPECT_EQ(collection->coins.size(), 1u);
    // An excluded coin was never listed, so collecting it neither shortens the list nor completes
    // it.
    EXPECT_EQ(allCollected, 0);

    counted->OnZoneEnter(*Body("Crate", 0)); // not the player
    EXPECT_EQ(collection->coins.size(), 1u);
    counted->OnZoneEnter(*playerCollider);
    EXPECT_TRUE(collection->coins.empty());
    EXPECT_EQ(allCollected, 1);
    // Collected coins are destroyed during the next step, not inside the contact handler.
    world.Step();
    EXPECT_EQ(world.Find("Coin"), nullptr);
    EXPECT_EQ(world.Find("Bonus"), nullptr);
}

TEST_F(MoneyTest, ACoinDestroyedOtherwiseNoLongerCounts) {
    auto* collection = world.CreateObject("Money")->AddComponent<MoneyCollection>();
    int allCollected = 0;
    hub->OnAllMoneyCollected.Subscribe(this, &allCollected, [&] { ++allCollected; });
    Coin* kept = world.CreateObject("Coin")->AddComponent<Coin>();
    Coin* lost = world.CreateObject("Lost")->AddComponent<Coin>();
    BoxCollider* playerCollider = Body("Player", eLayers::Player);
    world.Step();
    ASSERT_EQ(collection->coins.size(), 2u);
    Destroy(&lost->sceneObject());
    world.Step();
    // The entry is not erased when its coin goes, so the list still has two slots, the second
    // reading as null.
    EXPECT_FALSE(collection->coins[1]); // the list holds it weakly: it reads as none
    kept->OnZoneEnter(*playerCollider);
    // Collecting the last living coin also clears out the dead entry; otherwise the list would
    // never become empty and the event would not come.
    EXPECT_TRUE(collection->coins.empty());
    EXPECT_EQ(allCollected, 1);
}

TEST_F(MoneyTest, TheEffectCopyGoesAfterItsTimeWhereverItsParticlesAre) {
    struct Case {
        const char* name;
        bool child; // the particle system sits on a child of the template's root
        bool particles;
        float after; // seconds until the copy is gone
    };
    // Without a particle system the copy lives for the default duration of ParticleMain, so the
    // expected time is taken from there.
    for (Case c : {Case{"on the root", false, true, 1.0f}, Case{"on a child", true, true, 1.0f},
                   Case{"none", false, false, ParticleMain{}.duration}}) {
        RegisterMediaTypes(); // a copy keeps only registered components
        SCOPED_TRACE(c.name);
        // The template is owned here and is not part of the world. Find therefore sees just the
        // copy, and returns null once that is gone even though the template is still alive.
        std::unique_ptr<SceneObject> effect = world.CreateTemplate("Sparkle");
        if (c.particles) {
            SceneObject* holder = effect.get();
            if (c.child) holder = world.CreateObject("Sparks", effect.get());
            auto* ps = holder->AddComponent<ParticleSystem>();
            ps->main.duration = c.after;
            ps->main.loop = false;
        }
        Coin* coin = world.CreateObject("Coin")->AddComponent<Coin>();
        coin->collectParticleEffect = effect.get();
        BoxCollider* playerCollider = Body("Player", eLayers::Player);
        world.Step();
        coin->OnZoneEnter(*playerCollider);
        world.Step();
        ASSERT_NE(world.Find("Sparkle"), nullptr);
        // The two steps bracket the end: for 1 s, the copy must exist at about 0.9 s and be gone
        // at about 1.1 s.
        world.StepSeconds(c.after - 0.1f);
        EXPECT_NE(world.Find("Sparkle"), nullptr);
        world.StepSeconds(0.2f);
        EXPECT_EQ(world.Find("Sparkle"), nullptr);
        // Removed immediately, so the next case does not begin with a second player in the world.
        world.DestroyAtOnce(&playerCollider->sceneObject());
    }
}

} // namespace
