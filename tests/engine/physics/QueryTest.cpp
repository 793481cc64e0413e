/*
 * Checks box casts, ray casts and sphere overlaps against small scenes in which layers and trigger
 * flags decide what may be found. The fixture's helper puts one collider on a new object, and the
 * tests then ask through the static Physics calls. After a collider moves or changes layer, the
 * world is stepped before the next query. The overlap test also counts allocations.
 */
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <array>

using support::gAllocations;

using namespace engine;

namespace {

const int kEnemy = Layers::NameToLayer("Enemy");

class QueryTest : public ::testing::Test {
protected:
    // Makes a new object on each call, so an object with several colliders has to be put together
    // by hand.
    template <class C = BoxCollider>
    C* Make(const char* name, Vector3 at, int layer = 0, bool trigger = false) {
        SceneObject* sceneObj = world.CreateObject(name);
        sceneObj->SetLayer(layer);
        sceneObj->transform().SetPosition(at);
        C* c = sceneObj->AddComponent<C>();
        c->isTrigger = trigger;
        return c;
    }
    World world;
    PhysicsWorld& physics = world.system<PhysicsWorld>();
};

TEST_F(QueryTest, BoxCastHitsTheNearerEnemyAndSkipsTriggersAndOtherLayers) {
    // The trigger at 1.5 and the wall at 2 both stand before the near enemy at 3, so a cast that
    // ignored either filter would report them first.
    Make("enemy trigger", {0, 0, 1.5f}, kEnemy, true);
    Make("wall", {0, 0, 2}); // Default layer
    Make("far enemy", {0, 0, 6}, kEnemy);
    // The near enemy is a body with two colliders; the one in the way is its second.
    SceneObject* near = world.CreateObject("near enemy");
    near->SetLayer(kEnemy);
    near->transform().SetPosition({0.3f, 0, 3});
    // Lifted 5 m out of the cast's path, so the hit must name the collider that was struck and not
    // just the first one on the body.
    near->AddComponent<BoxCollider>()->center = {0, 5, 0};
    auto* inTheWay = near->AddComponent<BoxCollider>();
    near->AddComponent<Rigidbody>()->isKinematic = true;

    RayHit hit;
    const std::uint32_t enemies = Layers::GetMask({"Enemy"});
    ASSERT_TRUE(Physics::BoxCast({0, 0, 0}, {0.25f, 0.25f, 0.25f}, {0, 0, 1}, hit, 10, enemies));
    EXPECT_EQ(hit.collider, inTheWay);
    // The distance is how far the cast box's centre travels: 3 less half the enemy (0.5) and half
    // the cast box (0.25) gives 2.25. The contact point lies on the enemy's face at 2.5.
    EXPECT_NEAR(hit.distance, 3 - 0.5f - 0.25f, 0.02f);
    EXPECT_NEAR(hit.point.z, 2.5f, 0.02f);

    // A range of 2 falls short of the 2.25 needed.
    EXPECT_FALSE(Physics::BoxCast({0, 0, 0}, {0.25f, 0.25f, 0.25f}, {0, 0, 1}, hit, 2, enemies))
        << "out of range";
    EXPECT_FALSE(Physics::BoxCast({0, 0, 0}, {0.25f, 0.25f, 0.25f}, {0, 0, -1}, hit, 10, enemies));
    // Starting inside reports that collider at distance 0, whichever way the box moves.
    for (Vector3 dir : {Vector3{0, 0, 1}, Vector3{0, 0, -1}}) {
        // The far enemy spans z from 5.5 to 6.5, so a box from 6.1 to 6.3 starts wholly inside it.
        ASSERT_TRUE(Physics::BoxCast({0, 0, 6.2f}, {0.1f, 0.1f, 0.1f}, dir, hit, 10, enemies));
        EXPECT_EQ(hit.sceneObject()->name(), "far enemy");
        EXPECT_EQ(hit.distance, 0);
    }
}

// A wall that has stood still for a while is looked at by no step, yet it is where its
// transform says once it moves (itself or through its parent) and in the layer it is put in.
TEST_F(QueryTest, ASettledWallFollowsItsParentAndItsLayer) {
    SceneObject* holder = world.CreateObject("holder");
    BoxCollider* wall = Make("wall", {0, 0, 5});
    wall->sceneObject().transform().SetParent(&holder->transform());
    world.StepSeconds(0.5f);
    const std::uint32_t all = ~0u, enemies = Layers::GetMask({"Enemy"});
    auto hitAt = [&](std::uint32_t mask) {
        RayHit hit;
        // A miss gives -1, which no hit can, as the ray starts at z = 0 and runs forward.
        return Physics::Raycast(Ray{{0, 0, 0}, {0, 0, 1}}, hit, 20, mask) ? hit.point.z : -1.0f;
    };
    EXPECT_NEAR(hitAt(all), 4.5f, 0.02f);
    // Only the parent moves. The wall keeps its offset of 5, so its near face goes to 3 + 5 - 0.5
    // = 7.5.
    holder->transform().SetPosition({0, 0, 3});
    world.StepSeconds(0.1f);
    EXPECT_NEAR(hitAt(all), 7.5f, 0.02f) << "moved with its parent";
    EXPECT_EQ(hitAt(enemies), -1.0f);
    wall->sceneObject().SetLayer(kEnemy);
    world.StepSeconds(0.1f);
    EXPECT_NEAR(hitAt(enemies), 7.5f, 0.02f) << "in its new layer";
    holder->transform().SetPosition({0, 0, 0});
    world.StepSeconds(0.1f);
    EXPECT_NEAR(hitAt(enemies), 4.5f, 0.02f) << "back again";
}

TEST_F(QueryTest, SphereOverlapWithALayerMaskFillsATenSlotBufferWithoutAllocating) {
    std::vector<Collider*> enemies;
    for (int i = 0; i < 12; ++i) {
        const float a = i * 0.5f;
        // Twelve centres 0.5 rad apart on a ring of radius 3 stop at 5.5 rad, short of a full
        // turn, so none coincide. The crates lie about 2.24 m out, well within reach, and only the
        // mask keeps them out.
        enemies.push_back(Make<SphereCollider>("enemy", {3 * std::cos(a), 0, 3 * std::sin(a)}, kEnemy));
        Make("crate", {2 * std::cos(a), 1, 2 * std::sin(a)}); // Default layer, also inside
    }
    Make("enemy trigger", {0, 0, 0}, kEnemy, true);
    Make("far enemy", {10, 0, 0}, kEnemy);
    const std::uint32_t mask = Layers::GetMask({"Enemy"});

    std::array<Collider*, 10> buffer{};
    // A first, uncounted call lets any storage that grows on first use do so before the
    // allocations are counted.
    int n = Physics::CollidersInSphere({0, 0, 0}, 3, buffer, mask, QueryTriggerInteraction::Ignore);
    const long before = gAllocations;
    n = Physics::CollidersInSphere({0, 0, 0}, 3, buffer, mask, QueryTriggerInteraction::Ignore);
    EXPECT_EQ(gAllocations - before, 0);
    // Twelve enemies match but the buffer holds ten, so the result is the number written, not the
    // number found.
    ASSERT_EQ(n, 10);
    // Once each, in creation order: the first ten enemies.
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), enemies.begin()));

    // Without a fixed buffer all twelve come back, in creation order.
    auto all = Physics::OverlapSphere({0, 0, 0}, 3, mask, QueryTriggerInteraction::Ignore);
    EXPECT_EQ(all, enemies);
    // The twelve enemies and the trigger at the centre.
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 3, mask, QueryTriggerInteraction::Collide).size(), 13u);
    // The ring is out of reach and the trigger is ignored, so the count is 0 even though the
    // buffer was filled by the earlier calls.
    EXPECT_EQ(Physics::CollidersInSphere({0, 0, 0}, 0.5f, buffer, mask, QueryTriggerInteraction::Ignore), 0);
}

} // namespace
