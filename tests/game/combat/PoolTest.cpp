/*
 * Checks the pool that hands out bullets and thrown projectiles, and the flight, hit and return of
 * a Bullet taken from it. The fixture builds two templates and a PoolManager with batches of 10
 * and 4. A request activates an idle object of its list; the object goes back through
 * ReturnObjectToPool, after a collision or when its lifetime is up. Being active in the scene
 * marks an object as in flight, so the tests count active objects to see the state of a list.
 */
#include "CombatRig.h"
#include "game/combat/Bullet.h"
#include "game/combat/PoolManager.h"
#include "game/combat/ProjectileWeapon.h"

#include "engine/scene_io/SceneFile.h"

using namespace combat;

namespace {

class PoolTest : public CombatRig {
protected:
    PoolTest() {
        bulletTemplate = Template("Bullet");
        projectileTemplate = Template("Stone");
        poolObject = world.CreateObject("Pool");
        // The pool stays inactive until its templates and counts are set, so activation finds them
        // in place.
        poolObject->SetActive(false);
        pool = poolObject->AddComponent<PoolManager>();
        pool->BulletPrefab = bulletTemplate->GetComponent<Bullet>();
        pool->InitialBulletCount = 10;
        pool->ProjectilesPrefab = projectileTemplate->GetComponent<Bullet>();
        pool->InitialProjectilesCount = 4;
        poolObject->SetActive(true);
    }

    // A pooled object's template: a small ball flying without gravity.
    std::unique_ptr<SceneObject> Template(const std::string& name) {
        auto t = world.CreateTemplate(name);
        t->AddComponent<SphereCollider>()->radius = 0.1f;
        t->AddComponent<Rigidbody>()->useGravity = false;
        t->AddComponent<Bullet>()->SetRefs();
        return t;
    }
    Bullet* Get(Vector3 at = {}) { return pool->GetBullet(at, Quaternion::identity()); }
    // A bullet fired from the origin along +z at `speed`, dealing `damage`.
    Bullet* Fire(float speed, int damage) {
        Bullet* b = Get({0, 0.5f, 0});
        b->AddForce({0, 0, speed}, damage);
        return b;
    }
    static bool Flying(const Bullet* b) { return b->sceneObject().activeInScene(); }
    int Flying(const std::vector<Ref<Bullet>>& list) const {
        return static_cast<int>(
            std::count_if(list.begin(), list.end(), [](auto& b) { return Flying(b.get()); }));
    }

    std::unique_ptr<SceneObject> bulletTemplate, projectileTemplate;
    SceneObject* poolObject;
    PoolManager* pool;
};

TEST_F(PoolTest, TheFirstRequestMakesTheBatchAndHandsOutItsFirstObjectInPlace) {
    EXPECT_TRUE(pool->BulletsPool.empty()); // nothing is made before it is needed
    const Vector3 at{1, 2, 3};
    const Quaternion turn = Quaternion::Euler(0, 90, 0);
    Bullet* first = pool->GetBullet(at, turn);
    ASSERT_EQ(pool->BulletsPool.size(), 10u);
    EXPECT_EQ(first, pool->BulletsPool[0].get());
    EXPECT_TRUE(Flying(first));
    EXPECT_EQ(Flying(pool->BulletsPool), 1);
    EXPECT_NEAR((first->transform().position() - at).magnitude(), 0, 1e-5f);
    EXPECT_NEAR(Quaternion::Angle(first->transform().rotation(), turn), 0, 0.01f);
    for (auto& b : pool->BulletsPool)
        EXPECT_EQ(b->sceneObject().parent(), poolObject);

    EXPECT_EQ(Get(), pool->BulletsPool[1].get());
    EXPECT_TRUE(pool->ProjectilesPool.empty());
}

TEST_F(PoolTest, ARequestWithEverythingInFlightAddsOneObjectThatStays) {
    // Ten requests use up the batch of 10, so the eleventh finds no idle object and the list grows
    // by one.
    for (int i = 0; i < 10; ++i)
        Get();
    Bullet* eleventh = Get();
    ASSERT_EQ(pool->BulletsPool.size(), 11u);
    EXPECT_EQ(eleventh, pool->BulletsPool[10].get());
    eleventh->ReturnObjectToPool(eleventh);
    EXPECT_FALSE(Flying(eleventh));
    EXPECT_EQ(pool->BulletsPool.size(), 11u);
    EXPECT_EQ(Get(), eleventh);
}

TEST_F(PoolTest, TheIdleObjectWithTheLowestIndexGoesFirst) {
    for (int i = 0; i < 6; ++i)
        Get();
    // Index 4 goes back before index 1, so handing out by time of return would give 4 first. The
    // expected order 1, 4, 6 follows the list.
    pool->ReturnBulletToPool(pool->BulletsPool[4].get());
    pool->ReturnBulletToPool(pool->BulletsPool[1].get());
    EXPECT_EQ(Get(), pool->BulletsPool[1].get());
    EXPECT_EQ(Get(), pool->BulletsPool[4].get());
    EXPECT_EQ(Get(), pool->BulletsPool[6].get());
}

TEST_F(PoolTest, BulletsAndThrownProjectilesKeepToTheirOwnLists) {
    Bullet* bullet = Get();
    Bullet* stone = pool->GetProjectile({}, Quaternion::identity());
    ASSERT_EQ(pool->BulletsPool.size(), 10u);
    ASSERT_EQ(pool->ProjectilesPool.size(), 4u);
    EXPECT_EQ(stone, pool->ProjectilesPool[0].get());
    EXPECT_EQ(stone->sceneObject().name(), "Stone");
    EXPECT_EQ(bullet->sceneObject().name(), "Bullet");
    // A projectile goes back the way bullets do and stays in its own list.
    stone->ReturnObjectToPool(stone);
    EXPECT_EQ(pool->GetProjectile({}, Quaternion::identity()), stone);
    // Stone 0 is in flight again, which leaves indices 1 to 3 idle: three of these requests use
    // them up and the fourth adds a fifth object.
    for (int i = 0; i < 4; ++i)
        pool->GetProjectile({}, Quaternion::identity());
    EXPECT_EQ(pool->ProjectilesPool.size(), 5u);
    EXPECT_EQ(pool->BulletsPool.size(), 10u);
    EXPECT_EQ(Flying(pool->BulletsPool), 1);
}

TEST_F(PoolTest, AnInitialCountOfZeroMakesOneObjectPerRequestAsNeeded) {
    pool->InitialBulletCount = 0;
    // A batch of 0 leaves the list empty, so even the first request has to add its own object.
    // That one is still in flight at the second request, which therefore adds another.
    Bullet* first = Get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(Flying(first));
    EXPECT_EQ(pool->BulletsPool.size(), 1u);
    EXPECT_NE(Get(), first);
    EXPECT_EQ(pool->BulletsPool.size(), 2u);
}

TEST_F(PoolTest, ClearingDestroysTheListsObjectsAtOnceAndTheNextRequestRefills) {
    Get();
    pool->GetProjectile({}, Quaternion::identity());
    pool->ClearBulletPool();
    EXPECT_TRUE(pool->BulletsPool.empty());
    // Ten bullets and four stones were children of the pool. No Step runs between the clearing and
    // this check, so the bullets must be gone at once and not at the end of a frame.
    EXPECT_EQ(poolObject->children().size(), 4u); // the projectiles are left
    pool->ClearProjectilePool();
    EXPECT_TRUE(poolObject->children().empty());
    Get();
    EXPECT_EQ(pool->BulletsPool.size(), 10u);
}

TEST_F(PoolTest, PoolSizesInASceneFileAreCheckedAtLoad) {
    struct Case {
        std::string count;
        bool loads;
    };
    // The range includes both ends: 0 and 10000 load, -5 and 10001 do not.
    for (const Case& c : {Case{"0", true}, Case{"10000", true}, Case{"-5", false}, Case{"10001", false},
                          Case{"2147483647", false}, Case{"1e9", false}}) {
        SCOPED_TRACE(c.count);
        for (const char* key : {"InitialBulletCount", "InitialProjectilesCount"}) {
            // The raw string ends with the opening quote of the key and the next literal supplies
            // the closing one. The count goes in bare, so "0" gives "InitialBulletCount": 0, a
            // number and not a string.
            const std::string text =
                R"({"objects": [{"name": "Pool", "components": [{"type": "PoolManager", ")" +
                std::string(key) + "\": " + c.count + "}]}]}";
            engine::World other;
            std::string error;
            other.SetSceneLoader(
                [&](engine::World& w, engine::Scene& s, int) {
                    return engine::LoadSceneText(w, s, text, "pool.json",
                                                 DECOY_SOURCE_DIR "/tests/support/scenes", error);
                },
                1);
            EXPECT_EQ(other.LoadSceneNow(0), c.loads) << error;
            if (!c.loads) {
                // rfind with position 0 can match only at the start, so this is a prefix check;
                // the text after "got" is left open.
                EXPECT_EQ(error.rfind("pool.json: object 'Pool', key 'PoolManager." + std::string(key) +
                                          "': expected a count from 0 to 10000, got ",
                                      0),
                          0u)
                    << error;
            }
        }
    }
    // The loop made other worlds, so the fixture's own becomes the current one again before it is
    // torn down.
    world.MakeCurrent();
}

TEST_F(PoolTest, InstanceIsTheScenesPoolOrANewEmptyOne) {
    EXPECT_EQ(PoolManager::Instance(), pool);
    // With the scene's pool destroyed, Instance makes one itself; the call after that must return
    // the same pool and not make another.
    DestroyAtOnce(poolObject);
    PoolManager* made = PoolManager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->sceneObject().name(), "PoolManager");
    EXPECT_EQ(PoolManager::Instance(), made);
    // Without templates it hands out nothing, and a gun then fires nothing.
    EXPECT_EQ(made->GetBullet({}, Quaternion::identity()), nullptr);
    auto* gun = Arm<ProjectileWeapon>(player, "Gun", [&](ProjectileWeapon& w) {
        SetField(w, "isGun", true);
        SetField(w, "shootingPoint", &w.sceneObject());
    });
    gun->Attack();
    EXPECT_TRUE(made->BulletsPool.empty());
}

TEST_F(PoolTest, ABulletThatHitsNothingReturnsWhenItsLifetimeIsUp) {
    Bullet* b = Fire(1, 5);
    b->m_LifeTime = 1; // too late: the wait was made when the bullet was
    world.StepSeconds(1);
    EXPECT_NEAR(b->transform().position().z, 1, 0.05f); // the force is a velocity
    // 1 s and 1.9 s make 2.9 s, just short of the 3 s lifetime, and the next 0.15 s pass it. The 1
    // s set above would have ended the flight long before.
    world.StepSeconds(1.9f);
    EXPECT_TRUE(Flying(b));
    world.StepSeconds(0.15f);
    EXPECT_FALSE(Flying(b));
    EXPECT_EQ(pool->BulletsPool.size(), 10u);
}

TEST_F(PoolTest, AnyCollisionReturnsTheBulletAndOnlyAGuardWithHealthTakesDamage) {
    struct Case {
        const char* what;
        int layer;
        bool health;
        std::vector<int> hits;
    };
    // The wall has Health but is not on the Enemy layer, and the last guard is on the layer but
    // has no Health: damage needs both.
    for (const Case& c : {Case{"wall", 0, true, {}}, Case{"guard", eLayers::Enemy, true, {7}},
                          Case{"guard without health", eLayers::Enemy, false, {}}}) {
        SCOPED_TRACE(c.what);
        SceneObject* thing = world.CreateObject(c.what);
        thing->SetLayer(c.layer);
        thing->transform().SetPosition({0, 0.5f, 2});
        thing->AddComponent<BoxCollider>();
        Target* target = nullptr;
        if (c.health) {
            target = thing->AddComponent<Target>();
            target->MaxHealth = 100;
        }
        world.Step();
        Bullet* b = Fire(10, 7);
        // At speed 10 the bullet would reach z = 3 in this time. The box face lies at 1.5 and the
        // ball's radius is 0.1, so it ends near 1.4. The wait after these checks would reveal a
        // second hit.
        world.StepSeconds(0.3f);
        EXPECT_FALSE(Flying(b));
        EXPECT_NEAR(b->transform().position().z, 1.4f, 0.25f); // stopped at the face
        world.StepSeconds(0.5f);
        if (target) {
            EXPECT_EQ(target->hits, c.hits);
        }
        DestroyAtOnce(thing);
    }
}

TEST_F(PoolTest, AReturnedBulletsOldLifetimeDoesNotCutShortItsNextFlight) {
    SceneObject* wall = world.CreateObject("wall");
    wall->transform().SetPosition({0, 0.5f, 2});
    wall->AddComponent<BoxCollider>();
    world.Step();
    Bullet* b = Fire(10, 1);
    world.StepSeconds(0.5f);
    ASSERT_FALSE(Flying(b));
    DestroyAtOnce(wall);
    world.StepSeconds(2);
    // The wait of the first flight would end 0.5 s from now. The new flight has to last its own 3
    // s, so the bullet still flies after 2.9 s and is gone at 3.05 s.
    ASSERT_EQ(Fire(1, 1), b); // the same object, 2.5 s into its first lifetime
    world.StepSeconds(2.9f);
    EXPECT_TRUE(Flying(b));
    world.StepSeconds(0.15f);
    EXPECT_FALSE(Flying(b));
}

TEST_F(PoolTest, AGunAndAThrowingWeaponFireFromTheirShootingPointWithScaledDamage) {
    SetMultiplier(1.5f);
    for (bool isGun : {true, false}) {
        SCOPED_TRACE(isGun ? "gun" : "throwing");
        SceneObject* muzzle = nullptr;
        auto* weapon = Arm<ProjectileWeapon>(player, "Launcher", [&](ProjectileWeapon& w) {
            muzzle = world.CreateObject("Muzzle", &w.sceneObject());
            muzzle->transform().SetLocalPosition({0, 0, 0.5f});
            SetField(w, "isGun", isGun);
            SetField(w, "ProjectileSpeed", 6.0f);
            SetField(w, "attackDamage", 5);
            SetField(w, "shootingPoint", muzzle);
        });
        // The quarter turn takes the muzzle's forward from +z to +x, so a speed of 6 appears as
        // the velocity (6, 0, 0).
        player->transform().SetEulerAngles({0, 90, 0}); // facing +x
        weapon->Attack();
        auto& list = isGun ? pool->BulletsPool : pool->ProjectilesPool;
        ASSERT_FALSE(list.empty());
        Bullet* shot = list[0].get();
        EXPECT_TRUE(Flying(shot));
        // 5 x 1.5 is 7.5, rounded to 8.
        EXPECT_EQ(shot->damageValue(), 8);
        EXPECT_NEAR((shot->transform().position() - muzzle->transform().position()).magnitude(), 0, 1e-4f);
        const Vector3 v = shot->GetComponent<Rigidbody>()->velocity();
        EXPECT_NEAR(v.x, 6, 1e-4f);
        EXPECT_NEAR(v.z, 0, 1e-4f);
        EXPECT_EQ(Flying(isGun ? pool->ProjectilesPool : pool->BulletsPool), 0);
        // Otherwise the gun's bullet would still be in flight in the throwing round, which expects
        // no active bullets.
        shot->ReturnObjectToPool(shot);
        DestroyAtOnce(&weapon->sceneObject());
    }
}

} // namespace
