// The follow camera keeps its offset from the target and, with a look-ahead, leads the target in
// the direction it walks: deterministic from the target's own steps.
#include "engine/core/CameraFollow.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Walks its object at a set velocity each frame.
class Walker : public Behaviour {
public:
    Vector3 velocity;

protected:
    void OnFrameStep() override {
        transform().SetPosition(transform().position() + velocity * world().stepTime());
    }
};

class CameraFollowTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.SetFrameLength(1.0f / 60);
        player = world.CreateObject("Player");
        walker = player->AddComponent<Walker>();
        auto* cam = world.CreateObject("Camera");
        follow = cam->AddComponent<CameraFollow>();
        follow->target = player;
        follow->offset = {0, 17, -10};
    }
    Vector3 Behind() const {
        return follow->transform().position() - player->transform().position() - follow->offset;
    }

    World world;
    SceneObject* player = nullptr;
    Walker* walker = nullptr;
    CameraFollow* follow = nullptr;
};

TEST_F(CameraFollowTest, WithoutALookAheadTheCameraKeepsItsOffset) {
    walker->velocity = {0, 0, 3};
    world.StepFrames(120);
    EXPECT_NEAR(Behind().magnitude(), 0, 1e-4f);
}

TEST_F(CameraFollowTest, TheViewLeadsTheWayTheTargetWalksAndHoldsWhenItStops) {
    follow->lookAhead = {1.5f, 0, 3.5f};
    struct Case {
        Vector3 velocity;
        Vector3 lead; // after walking for a while
    };
    const Case cases[] = {
        {{0, 0, 3}, {0, 0, 3.5f}},   // up the screen: the long lead
        {{-3, 0, 0}, {-1.5f, 0, 0}}, // sideways: the short one
        {{0, 0, -3}, {0, 0, -3.5f}},
    };
    for (const Case& k : cases) {
        walker->velocity = k.velocity;
        world.StepFrames(360);
        EXPECT_NEAR(Behind().x, k.lead.x, 0.02f) << k.velocity.x << "," << k.velocity.z;
        EXPECT_NEAR(Behind().z, k.lead.z, 0.02f) << k.velocity.x << "," << k.velocity.z;
        EXPECT_NEAR(Behind().y, 0, 1e-4f);
    }
    // Standing still leaves the view where it led.
    walker->velocity = {};
    const Vector3 before = follow->lead();
    world.StepFrames(120);
    EXPECT_NEAR((follow->lead() - before).magnitude(), 0, 1e-5f);
}

TEST_F(CameraFollowTest, TheLeadEasesInRatherThanJumping) {
    follow->lookAhead = {1.5f, 0, 3.5f};
    walker->velocity = {0, 0, 3};
    world.StepFrames(2);
    // At 2 per second the lead covers about 3 % of the way per frame at 60 frames a second.
    EXPECT_GT(follow->lead().z, 0);
    EXPECT_LT(follow->lead().z, 0.3f);
}

} // namespace
