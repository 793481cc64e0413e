#include "engine/core/Camera.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;

namespace {

// Camera projections as the on-screen guides use them.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.screenSize = {1080, 1920};
        cam = world.CreateObject("cam")->AddComponent<Camera>();
        cam->fieldOfView = 60;
    }
    World world;
    Camera* cam = nullptr;
};

TEST_F(CameraTest, PointOnTheScreenEdgeProjectsToViewportOneAndToTheScreenCorner) {
    const float z = 10;
    const float halfH = z * std::tan(30 * math::Deg2Rad);
    const float halfW = halfH * 1080.0f / 1920.0f;
    struct Case {
        Vector3 world;
        Vector3 viewport;
        Vector2 screen;
    } cases[] = {
        {{0, 0, z}, {0.5f, 0.5f, z}, {540, 960}},
        {{halfW, halfH, z}, {1, 1, z}, {1080, 1920}},
        {{-halfW, 0, z}, {0, 0.5f, z}, {0, 960}},
        {{0, -halfH, z}, {0.5f, 0, z}, {540, 0}},
    };
    for (const Case& c : cases) {
        Vector3 v = cam->WorldToViewport(c.world);
        EXPECT_NEAR(v.x, c.viewport.x, 1e-5f);
        EXPECT_NEAR(v.y, c.viewport.y, 1e-5f);
        EXPECT_FLOAT_EQ(v.z, c.viewport.z);
        Vector3 s = cam->ViewportToScreen(v);
        EXPECT_NEAR(s.x, c.screen.x, 1e-2f);
        EXPECT_NEAR(s.y, c.screen.y, 1e-2f);
        // The edge counts as on screen: inclusive bounds hold exactly at the edge.
        EXPECT_TRUE(v.x >= -1e-6f && v.x <= 1 + 1e-6f && v.y >= -1e-6f && v.y <= 1 + 1e-6f);
    }
}

TEST_F(CameraTest, ProjectionFollowsTheCameraAndMarksPointsBehind) {
    cam->transform().SetPosition({5, 2, 0});
    cam->transform().SetRotation(Quaternion::Euler(0, 90, 0)); // looking along +X
    Vector3 ahead = cam->WorldToViewport({15, 2, 0});
    EXPECT_NEAR(ahead.x, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-5f);
    EXPECT_NEAR(ahead.z, 10, 1e-4f);
    EXPECT_LT(cam->WorldToViewport({0, 2, 0}).z, 0);
    // The near-clip point the guides use projects to the given screen point.
    Vector3 s = cam->ViewportToScreen({0.5f + 0.5f, 0.5f, cam->nearClipPlane + 0.01f});
    EXPECT_FLOAT_EQ(s.x, 1080);
    EXPECT_FLOAT_EQ(s.y, 960);
    EXPECT_FLOAT_EQ(s.z, 0.31f);
    // A ray through a viewport point comes back to that point.
    Ray r = cam->ViewportRay({0.25f, 0.75f});
    Vector3 back = cam->WorldToViewport(r.GetPoint(7));
    EXPECT_NEAR(back.x, 0.25f, 1e-4f);
    EXPECT_NEAR(back.y, 0.75f, 1e-4f);
}

} // namespace
