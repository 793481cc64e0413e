// Objects switched off and on again (pooled projectiles) get their Bullet objects back when they
// are unchanged, and new ones when something about them changed meanwhile.
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Logs what its object runs into, in order: a solid contact as the other object's bare name, a
// zone entry with "in " before it. The tests compare the whole list, so a repeated report fails
// them just as a missing one does.
class Recorder : public Behaviour {
public:
    std::vector<std::string> hits;
    void OnContact(const Collision& c) override { hits.push_back(c.sceneObject->name()); }
    void OnZoneEnter(Collider& c) override { hits.push_back("in " + c.sceneObject().name()); }
};

struct SwitchOffTest : ::testing::Test {
    SwitchOffTest() { world.SetFrameLength(0.02f); }
    // The wall is 0.2 thick, so one placed at z = 3 has its near face at 2.9. It gets no Rigidbody
    // and stays where it is put.
    SceneObject* Wall(const char* name, Vector3 at) {
        SceneObject* w = world.CreateObject(name);
        w->transform().SetPosition(at);
        w->AddComponent<BoxCollider>()->size = {4, 4, 0.2f};
        return w;
    }
    World world;
};

TEST_F(SwitchOffTest, ABodyBackOnFliesFromItsNewPlaceWithItsNewVelocityAndStillCollides) {
    Wall("north", {0, 0, 3});
    Wall("south", {0, 0, -3});
    SceneObject* ball = world.CreateObject("ball");
    ball->AddComponent<SphereCollider>()->radius = 0.1f;
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->useGravity = false;
    auto* rec = ball->AddComponent<Recorder>();
    rb->SetVelocity({0, 0, 10});
    // The ball's radius is 0.1, so it meets the north wall with its centre at z = 2.8, about 0.28
    // s into its flight at 10 a second.
    world.StepSeconds(0.5f);
    EXPECT_EQ(rec->hits, std::vector<std::string>{"north"});

    ball->SetActive(false);
    world.StepSeconds(0.1f);
    ball->transform().SetPosition({0, 0, 1});
    ball->SetActive(true);
    // From z = 1 at -10 a second, 0.1 s ends at z = 0; the old place or the old velocity would end
    // elsewhere.
    rb->SetVelocity({0, 0, -10});
    world.StepSeconds(0.1f);
    EXPECT_NEAR(ball->transform().position().z, 0, 0.05f); // moved from the new place
    world.StepSeconds(0.4f);
    EXPECT_EQ(rec->hits, (std::vector<std::string>{"north", "south"}));

    // Off and on within one frame: the same again.
    ball->SetActive(false);
    // x = 1 is within the wall's half width of 2, so the ball still hits north, and an unchanged x
    // shows that it flew straight from here.
    ball->transform().SetPosition({1, 0, 0});
    ball->SetActive(true);
    rb->SetVelocity({0, 0, 10});
    world.StepSeconds(0.4f);
    EXPECT_EQ(rec->hits, (std::vector<std::string>{"north", "south", "north"}));
    EXPECT_NEAR(ball->transform().position().x, 1, 1e-4f);
}

TEST_F(SwitchOffTest, WhatChangedWhileOffIsBuiltAnew) {
    SceneObject* box = world.CreateObject("box");
    auto* col = box->AddComponent<BoxCollider>();
    world.Step();
    const std::uint32_t enemy = 1u << 8;
    auto hitAt = [&](float x, std::uint32_t mask = kAllLayers) {
        RayHit hit;
        return Physics::Raycast(Ray{{x, 5, 0}, {0, -1, 0}}, hit, 10, mask);
    };
    EXPECT_FALSE(hitAt(1.5f));

    box->SetActive(false);
    // Reaches out to x = 2, so the ray at 1.5 that missed before now hits.
    col->size = {4, 1, 4};
    box->SetLayer(8);
    box->SetActive(true);
    world.Step();
    EXPECT_TRUE(hitAt(1.5f, enemy)); // the new size, on the new layer
    EXPECT_FALSE(hitAt(1.5f, ~enemy));

    // A collider added while off joins the object's others.
    box->SetActive(false);
    SceneObject* trigger = world.CreateObject("zone");
    trigger->transform().SetPosition({0, 3, 0});
    auto* rec = trigger->AddComponent<Recorder>();
    trigger->AddComponent<BoxCollider>()->isTrigger = true;
    // The box has no body, and two colliders without one report nothing to each other, so the zone
    // brings its own.
    trigger->AddComponent<Rigidbody>()->isKinematic = true;
    auto* top = box->AddComponent<SphereCollider>();
    // The box itself ends at y = 0.5, well below the zone, so only this sphere can cause the "in
    // box" entry.
    top->center = {0, 3, 0};
    box->SetActive(true);
    world.Step();
    EXPECT_EQ(rec->hits, std::vector<std::string>{"in box"}); // the zone sees the new sphere
    EXPECT_TRUE(hitAt(0));
    EXPECT_EQ(Physics::OverlapSphere({0, 3, 0}, 0.1f).size(), 2u); // the zone and the new sphere
}

TEST_F(SwitchOffTest, ObjectsDestroyedWhileOffLeaveNothingBehind) {
    for (int round = 0; round < 3; ++round) {
        std::vector<SceneObject*> made;
        for (int i = 0; i < 20; ++i) {
            SceneObject* sceneObj = world.CreateObject("piece");
            sceneObj->transform().SetPosition({static_cast<float>(i), 0, 0});
            sceneObj->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
            made.push_back(sceneObj);
        }
        world.Step();
        for (SceneObject* sceneObj : made)
            sceneObj->SetActive(false);
        world.Step();
        for (SceneObject* sceneObj : made)
            DestroyAtOnce(sceneObj);
        world.Step();
        // Spans x from -10 to 30, which takes in all twenty pieces at 0 to 19, so a single
        // leftover shows.
        EXPECT_TRUE(Physics::OverlapSphere({10, 0, 0}, 20).empty());
    }
}

} // namespace
