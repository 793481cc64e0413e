#include "engine/core/Engine.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.SetFrameLength(0.1f);
        sceneObj = world.CreateObject("arrow");
        image = sceneObj->AddComponent<Image>();
    }
    Transform& t() { return sceneObj->transform(); }

    World world;
    SceneObject* sceneObj = nullptr;
    Image* image = nullptr;
};

TEST_F(TweenTest, DefaultEaseIsOutQuadAndTheEndIsExact) {
    Tweens::Scale(t(), 2, 1);
    world.StepFrames(5);
    EXPECT_NEAR(t().localScale().x, 1 + Evaluate(Ease::OutQuad, 0.5f), 1e-4f);
    world.StepFrames(6);
    EXPECT_EQ(t().localScale(), (Vector3{2, 2, 2}));
    EXPECT_FALSE(Tweens::IsTweening(t()));
}

TEST_F(TweenTest, YoyoRotationSwingsOutAndBackToItsStart) {
    t().SetLocalEulerAngles({0, 0, 10});
    Tween tw =
        Tweens::LocalRotate(t(), {0, 0, 180}, 0.8f).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
    world.SetFrameLength(0.2f);
    world.StepFrames(2); // half way out
    EXPECT_NEAR(t().localEulerAngles().z, 95, 1e-3f);
    world.StepFrames(2); // at the far end
    EXPECT_NEAR(t().localEulerAngles().z, 180, 1e-3f);
    world.StepFrames(2); // half way back
    EXPECT_NEAR(t().localEulerAngles().z, 95, 1e-3f);
    world.StepFrames(2); // back at the start
    EXPECT_NEAR(t().localEulerAngles().z, 10, 1e-3f);
    // Endless: complete is ignored, pause holds the angle, kill-with-complete stops in place.
    world.Step();
    tw.Complete();
    EXPECT_TRUE(tw.IsActive());
    float held = t().localEulerAngles().z;
    Tweens::Pause(t());
    world.StepFrames(3);
    EXPECT_FLOAT_EQ(t().localEulerAngles().z, held);
    EXPECT_TRUE(Tweens::IsTweening(t()));
    Tweens::Kill(t(), true);
    EXPECT_FLOAT_EQ(t().localEulerAngles().z, held);
    EXPECT_FALSE(Tweens::IsTweening(t()));
}

TEST_F(TweenTest, FiniteLoopsEndOnTheLoopTheyFinish) {
    struct Case {
        int loops;
        LoopType type;
        float end;
    } cases[] = {{2, LoopType::Yoyo, 0}, {3, LoopType::Yoyo, 1}, {2, LoopType::Restart, 1}};
    for (const Case& c : cases) {
        image->SetFillAmount(0);
        int done = 0;
        Tweens::FillAmount(*image, 1, 0.3f).SetLoops(c.loops, c.type).OnComplete([&] { ++done; });
        world.StepFrames(3 * c.loops - 1);
        EXPECT_EQ(done, 0);
        world.Step();
        EXPECT_EQ(done, 1);
        EXPECT_FLOAT_EQ(image->fillAmount(), c.end) << c.loops;
    }
}

TEST_F(TweenTest, CompleteRunsTheCallbackButKillDoesNot) {
    struct Case {
        const char* name;
        void (*stop)(Image&);
        float fill;
        int callbacks;
    } cases[] = {
        {"complete", [](Image& i) { Tweens::Complete(i); }, 1, 1},
        {"kill with complete", [](Image& i) { Tweens::Kill(i, true); }, 1, 1},
        {"kill", [](Image& i) { Tweens::Kill(i); }, -1, 0}, // -1: where it stood
    };
    for (const Case& c : cases) {
        image->SetFillAmount(0);
        int done = 0;
        Tweens::FillAmount(*image, 1, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++done; });
        world.StepFrames(2);
        float before = image->fillAmount();
        EXPECT_NEAR(before, 0.4f, 1e-5f);
        c.stop(*image);
        EXPECT_FALSE(Tweens::IsTweening(*image)) << c.name;
        EXPECT_FLOAT_EQ(image->fillAmount(), c.fill < 0 ? before : c.fill) << c.name;
        world.StepFrames(10);
        EXPECT_EQ(done, c.callbacks) << c.name;
        EXPECT_FLOAT_EQ(image->fillAmount(), c.fill < 0 ? before : c.fill) << c.name;
    }
}

TEST_F(TweenTest, CompleteBeforeTheFirstUpdateStillReachesTheEnd) {
    image->SetFillAmount(0.2f);
    int done = 0;
    Tweens::FillAmount(*image, 0.6f, 0.5f).OnComplete([&] { ++done; });
    EXPECT_EQ(Tweens::Complete(*image), 1);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.6f);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, PunchFollowsItsSegmentsAndReturnsToTheStartValue) {
    // vibrato 10 x 0.3 s: 3 segments lasting 1/6, 2/6 and 3/6 of the time, aiming at
    // +punch, -punch x elasticity x 1/2, then 0.
    const Vector3 punch{0.5f, 0.5f, 0.5f};
    t().SetLocalScale({2, 2, 2});
    world.SetFrameLength(0.05f);
    Tweens::PunchScale(t(), punch, 0.3f, 10, 0.5f);
    world.Step(); // 0.05 s: the end of segment 0
    EXPECT_NEAR(t().localScale().x, 2.5f, 1e-4f);
    world.Step(); // 0.1 s: half of segment 1, eased out-quad from +0.5 to -0.125
    EXPECT_NEAR(t().localScale().x, 2 + 0.5f + (-0.125f - 0.5f) * 0.75f, 1e-4f);
    world.StepFrames(1); // 0.15 s: the end of segment 1
    EXPECT_NEAR(t().localScale().x, 2 - 0.125f, 1e-4f);
    world.StepFrames(3);
    EXPECT_EQ(t().localScale(), (Vector3{2, 2, 2}));
    EXPECT_FALSE(Tweens::IsTweening(t()));

    // Few vibrations still make two segments: out to +punch in a third of the time, then back.
    Tweens::PunchScale(t(), {0.15f, 0.15f, 0.15f}, 0.3f, 1, 0);
    world.Step();
    world.Step();
    EXPECT_NEAR(t().localScale().x, 2.15f, 1e-4f);
    world.StepFrames(4);
    EXPECT_EQ(t().localScale(), (Vector3{2, 2, 2}));

    EXPECT_FALSE(Tweens::PunchScale(t(), punch, 0, 10, 1).IsActive());
    EXPECT_FALSE(Tweens::IsTweening(t()));
}

TEST_F(TweenTest, PunchOffsetsAddToTheValueAtItsFirstUpdate) {
    world.SetFrameLength(0.05f);
    Tweens::PunchScale(t(), {1, 1, 1}, 0.3f, 1, 0);
    world.Step(); // half way up: scale 1.75
    Tweens::PunchScale(t(), {1, 1, 1}, 0.3f, 1, 0);
    world.StepFrames(10);
    // The second read the scale at its first update, after the first had moved it to its
    // peak in that frame, so it comes back to 2 and the object stays larger.
    EXPECT_NEAR(t().localScale().x, 2, 1e-4f);
}

TEST_F(TweenTest, TweenOnADestroyedTargetStopsSilently) {
    int done = 0;
    Tween tw = Tweens::Scale(t(), 3, 1).OnComplete([&] { ++done; });
    world.Step();
    world.Destroy(sceneObj);
    world.StepFrames(20);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(done, 0);
    EXPECT_EQ(world.system<TweenSystem>().activeCount(), 0);
}

TEST_F(TweenTest, TweensRunOnInactiveObjectsAndCallbacksMayStartTweens) {
    bool hidden = false;
    Tweens::Scale(t(), 0, 0.2f).OnComplete([&] {
        sceneObj->SetActive(false);
        hidden = true;
        Tweens::FillAmount(*image, 0, 0.2f);
    });
    world.StepFrames(2);
    EXPECT_TRUE(hidden);
    world.StepFrames(3);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0);
}

} // namespace
