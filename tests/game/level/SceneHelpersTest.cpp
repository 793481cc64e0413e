/*
 * Covers small scene helpers, each in a world of its own: a search by name through nested
 * children, a switch that hides meshes, a board that takes on the camera's direction, and a hand
 * picture that follows the pointer. Frames are fixed at 1/60 s, so the eased movements come out
 * the same on each run.
 */
#include "engine/core/Engine.h"
#include "engine/core/MeshRenderer.h"
#include "game/level/DisableMesh.h"
#include "game/level/FaceCamera.h"
#include "game/level/HandCanvas.h"
#include "game/level/TransformExtensions.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct SceneHelpersTest : ::testing::Test {
    engine::World world;
    SceneHelpersTest() { world.SetFrameLength(1.0f / 60.0f); }
};

TEST_F(SceneHelpersTest, FindDeepChildPrefersTheDirectChildAndSearchesChildByChild) {
    SceneObject* root = world.CreateObject("root");
    SceneObject* first = world.CreateObject("first", root);
    SceneObject* deepTarget = world.CreateObject("target", first);
    SceneObject* direct = world.CreateObject("target", root);
    SceneObject* second = world.CreateObject("second", root);
    SceneObject* only = world.CreateObject("only", world.CreateObject("mid", second));

    // The nested target sits under a child created earlier, so a plain depth-first search would
    // return that one. The direct child wins because direct children are compared before any
    // descent.
    EXPECT_EQ(TransformExtensions::FindDeepChild(root->transform(), "target"), &direct->transform());
    EXPECT_EQ(TransformExtensions::FindDeepChild(first->transform(), "target"), &deepTarget->transform());
    EXPECT_EQ(TransformExtensions::FindDeepChild(root->transform(), "only"), &only->transform());
    EXPECT_EQ(TransformExtensions::FindDeepChild(root->transform(), "absent"), nullptr);
}

TEST_F(SceneHelpersTest, DisableMeshFlagIsInverted) {
    struct Case {
        bool DisableChildMeshes;
        bool childHidden;
    };
    // False hides the child's mesh as well, while true leaves it visible; the object's own mesh is
    // hidden in both cases.
    for (Case c : {Case{false, true}, Case{true, false}}) {
        SceneObject* sceneObj;
        SceneObject* child;
        {
            // Components added inside this scope do not act until it closes. That leaves time to
            // set the flag after AddComponent, and the result can be checked right after the block
            // without a step.
            World::Build build(world);
            sceneObj = world.CreateObject("prop");
            child = world.CreateObject("part", sceneObj);
            sceneObj->AddComponent<MeshRenderer>();
            child->AddComponent<MeshRenderer>();
            sceneObj->AddComponent<DisableMesh>()->DisableChildMeshes = c.DisableChildMeshes;
        }
        EXPECT_FALSE(sceneObj->GetComponent<MeshRenderer>()->enabled());
        EXPECT_EQ(!child->GetComponent<MeshRenderer>()->enabled(), c.childHidden) << c.DisableChildMeshes;
    }
}

TEST_F(SceneHelpersTest, FaceCameraWithoutFollowOnlyTurns) {
    SceneObject* cam = world.CreateObject("Camera");
    cam->AddComponent<Camera>();
    cam->transform().SetEulerAngles({0, 90, 0});
    SceneObject* board = world.CreateObject("Board");
    board->transform().SetPosition({3, 1, 2});
    board->AddComponent<FaceCamera>();
    world.StepFrames(5);
    EXPECT_EQ(board->transform().position(), Vector3(3, 1, 2));
    // At a yaw of 90 degrees the camera looks along +x, and the board copies that direction.
    // Turning along the line between the two objects instead would give an x of about 3 / 3.74 =
    // 0.80.
    EXPECT_NEAR(board->transform().forward().x, 1, 1e-4);
}

TEST_F(SceneHelpersTest, HandSqueezesWhilePressedAndRecovers) {
    SceneObject* hand = world.CreateObject("Hand");
    auto* canvas = world.CreateObject("HandCanvas")->AddComponent<HandCanvas>();
    canvas->includeHand = true;
    canvas->hand = hand;
    canvas->offset = {10, -5};
    world.input().pointerPosition = {100, 200};
    world.input().primaryPressed = true;
    // Two seconds of frames let the easing settle within the tolerances below.
    world.StepFrames(120);
    // Pointer plus offset: 100 + 10 and 200 - 5.
    EXPECT_EQ(hand->transform().position(), Vector3(110, 195, 0));
    EXPECT_NEAR(hand->transform().localScale().x, 0.7f, 1e-3);
    EXPECT_NEAR(hand->transform().localEulerAngles().z, 30, 1e-2);
    world.Step();
    float before = hand->transform().localScale().x;

    world.input().primaryPressed = false;
    // A single frame of recovery, to catch the scale on its way from 0.7 back to 1.
    world.Step();
    float after = hand->transform().localScale().x;
    EXPECT_GT(after, before);
    EXPECT_LT(after, 1.0f); // eased, not snapped
    world.StepFrames(120);
    EXPECT_NEAR(hand->transform().localScale().x, 1, 1e-3);
    EXPECT_NEAR(hand->transform().localEulerAngles().z, 0, 1e-2);
}

} // namespace
