/*
 * Checks an on-screen arrow that follows a world object. At its start the script looks for a
 * canvas object by name, copies the arrow template under it and from then on moves the copy each
 * frame. Without the canvas it logs one error, drops its reference and stays idle.
 */
#include "LevelFixture.h"

#include "engine/ui/RawImage.h"
#include "engine/ui/UiTypes.h"
#include "game/level/FaceArrowScript.h"

using namespace engine;

namespace {

struct FaceArrowTest : LevelFixture {
    FaceArrowTest() { RegisterUiTypes(); } // the arrow template is copied
};

TEST_F(FaceArrowTest, WithoutItsCanvasLogsOnceAndStaysIdle) {
    LogCapture log;
    auto tmpl = world.CreateTemplate("Arrow");
    tmpl->AddComponent<RawImage>();
    world.CreateObject("Camera")->AddComponent<Camera>();
    auto* arrow = world.CreateObject("Target")->AddComponent<FaceArrowScript>();
    arrow->rendere = tmpl->GetComponent<RawImage>();
    world.StepFrames(3);
    EXPECT_TRUE(arrow->stopRender);
    EXPECT_FALSE(arrow->rendere);
    EXPECT_EQ(log.Errors(), 1);
    EXPECT_EQ(world.Find("Arrow"), nullptr);
}

TEST_F(FaceArrowTest, SitsOverTheObjectOrAtTheEdgeAndHidesWhenItGoes) {
    auto* cam = world.CreateObject("Camera")->AddComponent<Camera>();
    cam->orthographic = true;
    // The copied arrow is parented to the object with exactly this name; another spelling would
    // lead to the idle case above.
    SceneObject* canvas = world.CreateObject("LocationGuid");
    auto tmpl = world.CreateTemplate("Arrow");
    tmpl->AddComponent<RawImage>();
    tmpl->SetActive(false);
    SceneObject* target = world.CreateObject("Target");
    target->transform().SetPosition({0, 0, 10});
    auto* script = target->AddComponent<FaceArrowScript>();
    script->rendere = tmpl->GetComponent<RawImage>();
    world.Step();

    ASSERT_TRUE(script->rendere);
    // The field now refers to the copy, no longer to the template, which is why this arrow is
    // active although the template was switched off.
    SceneObject& arrow = script->rendere->sceneObject();
    EXPECT_EQ(arrow.parent(), canvas);
    EXPECT_TRUE(arrow.activeFlag());
    EXPECT_NEAR(arrow.transform().position().x, 540, 1e-2);
    EXPECT_NEAR(arrow.transform().position().y, 960, 1e-2);

    target->transform().SetPosition({0, 50, 10}); // straight above the screen
    world.Step();
    // The view is 1080 x 1920, so x keeps its centre value while y is held at the top edge.
    EXPECT_NEAR(arrow.transform().position().x, 540, 1e-2);
    EXPECT_NEAR(arrow.transform().position().y, 1920, 1e-2);

    Destroy(target);
    world.Step();
    // The arrow hangs under the canvas, so it survives its target and is hidden instead of
    // destroyed.
    EXPECT_FALSE(arrow.activeFlag());
}

} // namespace
