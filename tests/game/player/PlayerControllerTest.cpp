/*
 * Steers the player through a simulated joystick and checks position, turning and speed after
 * frames of chosen length. A push is rotated by the camera's yaw and becomes MovingDirection,
 * which is then applied either to the transform or, in physics mode, to the body's velocity. Each
 * test steps once first, so that the controller has started and found its joystick before a push
 * counts.
 */
#include "PlayerRig.h"

#include "engine/physics/CapsuleCollider.h"

namespace {

using namespace rig;

class PlayerControllerTest : public PlayerRig {};

TEST_F(PlayerControllerTest, StartsAtTheConfiguredSpeedAndFindsTheJoystick) {
    world.Step();
    EXPECT_EQ(controller->joystick(), stick);
    EXPECT_FLOAT_EQ(controller->CurrentMoveSpeed, kMoveSpeed);
    EXPECT_EQ(controller->currentHealth(), 100);
}

TEST_F(PlayerControllerTest, PushesMoveRelativeToTheCameraYawAndTurnOnlyAboveATenth) {
    struct Case {
        Vector2 push;
        Vector3 cameraEuler;
        Vector3 expectedStep; // per second at unit speed
        bool turns;
    };
    const Case cases[] = {
        {{0, 1}, {0, 0, 0}, {0, 0, 1}, true},
        {{0.1f, 0}, {0, 0, 0}, {0.1f, 0, 0}, false}, // a light touch moves without turning
        {{0.05f, 0.05f}, {0, 0, 0}, {0.05f, 0, 0.05f}, false},
        {{0, 1}, {0, 90, 0}, {1, 0, 0}, true},  // away from the camera, along the ground
        {{0, 1}, {35, 90, 0}, {1, 0, 0}, true}, // whatever the pitch
        {{0, 1}, {80, 90, 10}, {1, 0, 0}, true},
        {{1, 0}, {60, 180, 0}, {-1, 0, 0}, true},
    };
    world.Step();
    const float dt = 0.02f;
    for (const Case& c : cases) {
        player->transform().SetPosition(Vector3::zero());
        // A yaw of 200 matches none of the push directions, so any turn shows up as an angle. The
        // reset also keeps one case from affecting the next.
        player->transform().SetRotation(Quaternion::Euler(0, 200, 0));
        camera->transform().SetEulerAngles(c.cameraEuler);
        Push(c.push.x, c.push.y);
        world.Step(dt);
        ExpectNear(player->transform().position(), c.expectedStep * (kMoveSpeed * dt));
        float turned = Quaternion::Angle(player->transform().rotation(), Quaternion::Euler(0, 200, 0));
        EXPECT_EQ(turned > 0.01f, c.turns) << c.push.x << "," << c.push.y;
        // MovingDirection holds the push in world axes, before speed and frame time are applied.
        ExpectNear(controller->MovingDirection, c.expectedStep);
    }
}

TEST_F(PlayerControllerTest, TurnsTowardTheStickByRotationSpeedTimesFrameTime) {
    world.Step();
    Push(1, 0);
    world.Step(0.1f); // factor 5 x 0.1: half way from facing +z to facing +x
    EXPECT_NEAR(player->transform().eulerAngles().y, 45, 0.01f);
    world.Step(1); // a long frame finishes the turn
    // The factor would be 5 x 1 = 5, but it is limited to 1, so the turn ends exactly at the
    // stick's direction and does not overshoot.
    EXPECT_NEAR(player->transform().eulerAngles().y, 90, 0.01f);
}

TEST_F(PlayerControllerTest, AVeryLongFrameMovesAtMostOneJoystickLength) {
    world.Step();
    Push(0, 0.5f);
    world.Step(0.3f); // 4 x 0.3 > 1
    // The factor 4 x 0.3 = 1.2 is cut to 1, so the half push moves 0.5 and not 0.6.
    ExpectNear(player->transform().position(), {0, 0, 0.5f});
}

TEST_F(PlayerControllerTest, StopMovementHidesTheJoystickForGood) {
    world.Step();
    Push(0, 1);
    world.Step();
    EXPECT_FLOAT_EQ(controller->MovementValue(), 1);
    controller->StopMovement();
    EXPECT_FALSE(stick->sceneObject().activeFlag());
    EXPECT_FALSE(stick->enabled());
    Vector3 at = player->transform().position();
    // The stick was still fully pushed when it was stopped, so these frames show that the old push
    // no longer has an effect.
    world.StepFrames(5);
    ExpectNear(player->transform().position(), at);
    EXPECT_FLOAT_EQ(controller->MovementValue(), 0);
}

TEST_F(PlayerControllerTest, PhysicsBodyModeSteersByVelocityAndKeepsGravity) {
    auto* rb = player->AddComponent<Rigidbody>();
    player->AddComponent<CapsuleCollider>();
    controller->useRigidbody = true;
    // The controller moves the body held in this field, so it is filled before the first step.
    AssignRef(*controller, "m_Rigidbody", rb);

    world.Step();
    Push(1, 0);
    world.StepFrames(10);
    Vector3 v = rb->velocity();
    EXPECT_NEAR(v.x, kMoveSpeed, 1e-3f);
    EXPECT_NEAR(v.z, 0, 1e-3f);
    // Steering replaces x and z but leaves y alone; overwriting y as well would cancel the fall
    // that gravity builds up from frame to frame.
    EXPECT_LT(v.y, -1); // falling: nothing below
    EXPECT_GT(player->transform().position().x, 0.5f);

    controller->StopMovement();
    world.StepFrames(3);
    // StopMovement ends the steering but does not touch the body, so it keeps sliding at its last
    // speed.
    EXPECT_NEAR(rb->velocity().x, kMoveSpeed, 1e-3f); // the last velocity stays on the body
}

TEST_F(PlayerControllerTest, DisguiseStartAndEndKeepTheConfiguredSpeed) {
    world.Step();
    // A value unlike the configured one, so the check proves that the handler writes the speed
    // again.
    controller->CurrentMoveSpeed = 99;
    controller->OnShapeShifted();
    EXPECT_FLOAT_EQ(controller->CurrentMoveSpeed, kMoveSpeed);
    controller->CurrentMoveSpeed = 99;
    controller->OnShapeShiftEnd();
    EXPECT_FLOAT_EQ(controller->CurrentMoveSpeed, kMoveSpeed);
}

TEST_F(PlayerControllerTest, DamageNeverStopsThePlayer) {
    world.Step();
    controller->TakeDamage(150);
    // Health is not held at zero: 100 - 150 leaves -50, and the game goes on.
    EXPECT_EQ(controller->currentHealth(), -50);
    EXPECT_FALSE(flow->GameEnded());
    Push(0, 1);
    world.Step();
    EXPECT_GT(player->transform().position().z, 0);
}

} // namespace
