/*
 * Checks that a rigid body steered by its velocity still falls, rests on a floor, follows its
 * transform and reports what it hits, even at high speed. A small behaviour sets the horizontal
 * velocity on fixed steps and records the name of each object it touches. The tests step a world
 * at 0.02 s a frame and compare positions and recorded names with values worked out by hand.
 */
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Steers by velocity each physics step and keeps whatever vertical speed the body has.
class Mover : public Behaviour {
public:
    // Only x and z are used; y is ignored in favour of the body's own vertical speed.
    Vector3 speed;
    std::vector<std::string> hits;
    void OnFixedStep() override {
        auto* rb = GetComponent<Rigidbody>();
        rb->SetVelocity({speed.x, rb->velocity().y, speed.z});
    }
    // Adds a name on every call without dropping repeats, so a list of one name proves a single
    // callback.
    void OnContact(const Collision& c) override { hits.push_back(c.sceneObject->name()); }
};

TEST(BodyTest, VelocityDrivenBodyFallsUnderGravityThenSlidesOnTheFloor) {
    World world;
    world.SetFrameLength(0.02f);
    SceneObject* floor = world.CreateObject("floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    // The box is 1 m thick and centred at -0.5, which puts its top at y = 0 and a resting ball's
    // centre at 0.5.
    floor->AddComponent<BoxCollider>()->size = {100, 1, 100};

    SceneObject* ball = world.CreateObject("ball");
    ball->transform().SetPosition({0, 5, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    auto* rb = ball->AddComponent<Rigidbody>();
    auto* mover = ball->AddComponent<Mover>();
    mover->speed = {2, 0, 0};

    world.StepSeconds(0.5f);
    Vector3 p = ball->transform().position();
    EXPECT_NEAR(p.x, 1.0f, 0.05f);
    EXPECT_NEAR(p.y, 5 - 0.5f * 9.81f * 0.25f, 0.1f); // free fall, not cancelled by the steering
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.5f, 0.1f);
    EXPECT_TRUE(mover->hits.empty());

    world.StepSeconds(1.5f);
    p = ball->transform().position();
    // 2 m/s over 2 s in total.
    EXPECT_NEAR(p.x, 4.0f, 0.1f);
    EXPECT_NEAR(p.y, 0.5f, 0.05f); // resting on the floor
    EXPECT_EQ(mover->hits, std::vector<std::string>{"floor"});

    // Moving the object by its transform moves the body.
    ball->transform().SetPosition({-10, 0.5f, 0});
    // One step of 0.02 s at 2 m/s adds the 0.04 m expected below.
    world.Step();
    EXPECT_NEAR(ball->transform().position().x, -10 + 0.04f, 0.01f);
}

TEST(BodyTest, FastProjectileHitsAThinWallAndBothSidesHearOfIt) {
    World world;
    world.SetFrameLength(0.02f);
    SceneObject* wall = world.CreateObject("wall");
    wall->transform().SetPosition({0, 0, 5});
    wall->AddComponent<BoxCollider>()->size = {4, 4, 0.1f};
    auto* wallLog = wall->AddComponent<Mover>(); // no body here: it only listens
    // Steering would need a Rigidbody, which the wall does not have.
    wallLog->SetEnabled(false);

    SceneObject* shot = world.CreateObject("shot");
    shot->AddComponent<SphereCollider>()->radius = 0.1f;
    auto* rb = shot->AddComponent<Rigidbody>();
    rb->useGravity = false;
    auto* shotLog = shot->AddComponent<Mover>();
    shotLog->SetEnabled(false); // does not steer; collision callbacks still arrive
    world.Step();
    rb->SetVelocity({0, 0, 80}); // 1.6 m per step
    // From z = 0 the steps would land at 4.8 and then 6.4, with the wall's near face at 4.95. A
    // test of end positions alone would miss it, so the sweep between them has to find the hit.
    world.StepFrames(10);
    EXPECT_EQ(shotLog->hits, std::vector<std::string>{"wall"});
    EXPECT_EQ(wallLog->hits, std::vector<std::string>{"shot"});
    EXPECT_LT(shot->transform().position().z, 5);
}

} // namespace
