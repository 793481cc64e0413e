#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/TapPick.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class Answers : public Behaviour {
public:
    int taps = 0;
    void OnTapped() override { ++taps; }
    bool answersTaps() const override { return true; }
};

// A camera 10 m back looking along +z: a point on z = 0 is drawn 166 units from the middle
// for every metre it lies off the axis.
class TapTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject* cam = world.CreateObject("camera");
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
    }

    SceneObject* Box(const char* name, Vector3 at, Vector3 size, bool answers, bool trigger = false) {
        SceneObject* sceneObj = world.CreateObject(name);
        sceneObj->transform().SetPosition(at);
        auto* c = sceneObj->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        if (answers) sceneObj->AddComponent<Answers>();
        return sceneObj;
    }

    Vector2 Drawn(Vector3 p) const {
        Vector3 s = camera->WorldToScreen(p);
        return {s.x, s.y};
    }

    // The stick over the lower 55 % of the screen, as the shipped scenes have it.
    Joystick* Stick() {
        World::Build build(world);
        SceneObject* canvas = world.CreateObject("canvas");
        canvas->AddComponent<Canvas>();
        SceneObject* sceneObj = world.CreateObject("stick", canvas);
        auto* r = sceneObj->AddComponent<UiRect>();
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 0.55f};
        r->sizeDelta = {0, 0};
        auto* j = sceneObj->AddComponent<Joystick>();
        j->floating = true;
        j->radius = 130;
        return j;
    }

    SceneObject* Pick(Vector2 at) {
        auto p = PickTapTarget(world, *camera, at, 7 * Input::kPhoneUnitsPerMm);
        return p ? p->object : nullptr;
    }

    World world;
    Camera* camera = nullptr;
};

TEST_F(TapTest, ATapReachesTheNearestObjectThatAnswersWhateverStandsInTheWay) {
    SceneObject* prop = Box("prop", {0, 0, 0}, {1, 1, 1}, true);
    Box("zone", {0, 0, 0}, {4, 2, 4}, false, true);        // a trigger around it
    Box("wall in front", {0, 0, -2}, {6, 6, 0.5f}, false); // between it and the camera
    Box("wall behind", {0, 0, 1}, {20, 20, 0.5f}, false);
    SceneObject* small = Box("small", {2, 0, 0}, {0.2f, 0.2f, 0.2f}, true);
    SceneObject* back = Box("behind the prop", {0, 0, 3}, {2, 2, 2}, true);
    SceneObject* parent = world.CreateObject("parent");
    parent->transform().SetPosition({-2.5f, 0, 0});
    parent->AddComponent<Answers>();
    world.CreateObject("part", parent)->AddComponent<BoxCollider>();
    world.Step();

    const Vector2 smallAt = Drawn({2, 0, 0});
    struct Case {
        const char* what;
        Vector2 at;
        SceneObject* expected;
    } cases[] = {
        {"on the prop, through the zone and the wall", Drawn({0, 0, 0}), prop},
        {"on both: the one nearer the camera", Drawn({0.4f, 0.4f, 0}), prop},
        {"beside the prop, on the one behind it", Drawn({0.8f, 0, 0}), back},
        {"near, not on, the small prop", smallAt + Vector2{0, 70}, small},
        {"a finger's width beyond it", smallAt + Vector2{0, 200}, nullptr},
        {"on a child's collider: its parent answers", Drawn({-2.5f, 0, 0}), parent},
        {"on nothing that answers", Drawn({0, 4, 0}), nullptr},
    };
    for (const Case& k : cases)
        EXPECT_EQ(Pick(k.at), k.expected) << k.what;

    // A disabled behaviour answers nothing; the pick's aim reaches the object again.
    prop->GetComponent<Answers>()->SetEnabled(false);
    EXPECT_EQ(Pick(Drawn({0, 0, 0})), back);
    auto near = PickTapTarget(world, *camera, smallAt + Vector2{0, 70}, 112);
    ASSERT_TRUE(near);
    EXPECT_EQ(Pick(near->aim), small);
    auto tight = PickTapTarget(world, *camera, near->aim, 0);
    ASSERT_TRUE(tight);
    EXPECT_EQ(tight->object, small);
}

TEST_F(TapTest, PressesInTheStickAreaTapWhenShortAndSteerWhenDragged) {
    Joystick* stick = Stick();
    SceneObject* prop = Box("prop", {0, -3, 0}, {1, 1, 1}, true);
    world.Step();
    auto& taps = prop->GetComponent<Answers>()->taps;
    Input& in = world.input();
    const Vector2 at = Drawn({0, -3, 0});
    ASSERT_LT(at.y, world.screenSize.y * 0.55f) << "the prop is drawn over the stick";

    // A short press where it landed: a tap, and the stick never moves.
    in.PointerDown(0, at);
    world.Step();
    in.PointerMove(0, at + Vector2{20, 0}); // within the slop
    world.Step();
    in.PointerUp(0, at + Vector2{20, 0});
    world.Step();
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(stick->dragging());

    // A drag steers from where the finger landed, and taps nothing.
    in.PointerDown(0, at);
    world.Step();
    in.PointerMove(0, at + Vector2{0, 130});
    world.Step();
    EXPECT_TRUE(stick->dragging());
    EXPECT_EQ(stick->origin(), at);
    EXPECT_FLOAT_EQ(stick->Vertical(), 1);
    in.PointerUp(0, at + Vector2{0, 130});
    world.Step();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(stick->Direction(), Vector2{});

    // Held still past the tap time: the stick takes it, no tap.
    in.PointerDown(0, at);
    for (int i = 0; i < 30; ++i)
        world.Step();
    EXPECT_TRUE(stick->dragging());
    in.PointerUp(0, at);
    world.Step();
    EXPECT_EQ(taps, 1);

    // A second finger taps while the first steers.
    in.PointerDown(0, {540, 300});
    world.Step();
    in.PointerMove(0, {670, 300});
    world.Step();
    in.PointerDown(1, at);
    world.Step();
    in.PointerUp(1, at);
    world.Step();
    EXPECT_EQ(taps, 2);
    EXPECT_FLOAT_EQ(stick->Horizontal(), 1);
    in.PointerUp(0, {670, 300});
    world.Step();

    // A button over the prop takes the press first.
    SceneObject* canvas = world.Find("canvas");
    SceneObject* b = world.CreateObject("button", canvas);
    auto* r = b->AddComponent<UiRect>();
    r->sizeDelta = {200, 200};
    b->transform().SetPosition({at.x, at.y, 0});
    int clicks = 0;
    b->AddComponent<Button>()->onClick.AddListener(this, nullptr, [&] { ++clicks; });
    world.Step();
    in.PointerDown(0, at);
    world.Step();
    in.PointerUp(0, at);
    world.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(taps, 2);
}

} // namespace
