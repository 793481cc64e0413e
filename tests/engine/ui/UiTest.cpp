/*
 * Checks how a widget's rect is placed, which clicks and presses reach a button, what direction a
 * joystick gives, and how slider and fill values are clamped. Widgets come from a fixture helper
 * that puts one on a fresh canvas. Input is queued or set on the world, and a Step must run before
 * its effect on buttons and drags can be read. Expected positions are pixels on the 1000 x 2000
 * screen chosen in SetUp, with y growing upwards from the bottom edge.
 */
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class Counter : public Behaviour {
public:
    int hits = 0;
    void Hit() { ++hits; }
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUiTypes();
        // Scene-bound calls name their target method as text, so Counter and Hit are registered
        // under the same strings the tests put into onClick.calls.
        TypeRegistry::instance().Add<Counter>("Counter").Method("Hit", &Counter::Hit);
        // Set before a canvas exists, since anchors are fractions of this size: anchor x = 1 means
        // pixel 1000.
        world.screenSize = {1000, 2000};
        counter = world.CreateObject("counter")->AddComponent<Counter>();
    }

    // A canvas with one child widget, laid out as a scene load would.
    SceneObject* Widget(Vector2 anchor, Vector2 pivot, Vector2 size, Vector2 anchored) {
        // Lives until the function returns, so the canvas, the widget and its fields are all set
        // up within one build.
        World::Build build(world);
        SceneObject* canvas = world.CreateObject("canvas");
        canvas->AddComponent<Canvas>();
        SceneObject* sceneObj = world.CreateObject("widget", canvas);
        auto* r = sceneObj->AddComponent<UiRect>();
        r->anchorMin = r->anchorMax = anchor;
        r->pivot = pivot;
        r->sizeDelta = size;
        // Authored as a scene file would: the field, applied when the canvas wakes.
        struct Set final : PartialFieldVisitor {
            using PartialFieldVisitor::Visit;
            Vector2 p;
            void Visit(std::string_view n, Vector2& v) override {
                // Only this field is written; the visitor leaves the anchors, pivot and size
                // assigned above as they are.
                if (n == "anchoredPosition") v = p;
            }
        } set;
        set.p = anchored;
        r->VisitFields(set);
        return sceneObj;
    }

    World world;
    Counter* counter = nullptr;
};

TEST_F(UiTest, UiRectMapsAnchorsToScreenPixels) {
    // Bottom-right corner anchor, pivot at the widget's own corner, 20 px in from both edges.
    SceneObject* sceneObj = Widget({1, 0}, {1, 0}, {200, 100}, {-20, 20});
    auto* r = sceneObj->GetComponent<UiRect>();
    // The anchor is at (1000, 0), so the offset puts the pivot at (980, 20). The pivot is the
    // rect's right bottom corner, hence a left edge of 980 - 200 = 780.
    ScreenRect s = r->screenRect();
    EXPECT_FLOAT_EQ(s.x, 780);
    EXPECT_FLOAT_EQ(s.y, 20);
    EXPECT_FLOAT_EQ(s.width, 200);
    EXPECT_FLOAT_EQ(s.height, 100);
    EXPECT_FLOAT_EQ(sceneObj->transform().position().x, 980);
    EXPECT_FLOAT_EQ(r->anchoredPosition().x, -20);
    // Code may place a widget by its position in screen pixels.
    sceneObj->transform().SetPosition({500, 1000, 0});
    // Moving the transform moves the pivot: the left edge is 500 - 200 = 300, and the anchored
    // offset is worked back as 500 - 1000 = -500.
    EXPECT_FLOAT_EQ(r->screenRect().x, 300);
    EXPECT_FLOAT_EQ(r->anchoredPosition().x, -500); // from the bottom-right anchor
    EXPECT_FLOAT_EQ(r->anchoredPosition().y, 1000);
}

TEST_F(UiTest, LandscapePlacementHoldsOnAWideScreenAndTurnsBack) {
    // Upright: bottom-middle, 300 x 100, 50 up. Sideways: the right quarter's middle, 400 x 200.
    SceneObject* sceneObj = Widget({0.5f, 0}, {0.5f, 0.5f}, {300, 100}, {0, 50});
    auto* r = sceneObj->GetComponent<UiRect>();
    // In order: anchorMin, anchorMax, pivot, size, anchored position. On 2000 x 1000 the anchor is
    // (1500, 500), the pivot lands at (1500, 490), and taking off half the size gives (1300, 390).
    r->landscape.push_back({{0.75f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {400, 200}, {0, -10}});
    auto* canvas = sceneObj->parent()->GetComponent<Canvas>();
    struct Case {
        Vector2 screen;
        ScreenRect want;
    } cases[] = {
        {{1000, 2000}, {350, 0, 300, 100}},
        {{2000, 1000}, {1300, 390, 400, 200}},
        {{1000, 2000}, {350, 0, 300, 100}}, // turned back: the upright placement again
        {{2000, 1000}, {1300, 390, 400, 200}},
    };
    // Each orientation comes up twice, so a layout that overwrote the upright values with the
    // sideways ones would fail on the third case.
    for (const Case& c : cases) {
        world.screenSize = c.screen;
        // Layout is called directly, so the new screen size takes effect without a Step.
        canvas->Layout();
        const ScreenRect s = r->screenRect();
        EXPECT_FLOAT_EQ(s.x, c.want.x) << c.screen.x;
        EXPECT_FLOAT_EQ(s.y, c.want.y) << c.screen.x;
        EXPECT_FLOAT_EQ(s.width, c.want.width) << c.screen.x;
        EXPECT_FLOAT_EQ(s.height, c.want.height) << c.screen.x;
    }
    // Read while on its side (as a copy or a writer reads it), the rect gives its upright size.
    struct Read final : PartialFieldVisitor {
        using PartialFieldVisitor::Visit;
        Vector2 size;
        void Visit(std::string_view n, Vector2& v) override {
            // Keeps the first non-zero size it is shown, so a later sizeDelta, such as one from a
            // landscape entry, cannot replace it.
            if (n == "sizeDelta" && size.x == 0) size = v;
        }
    } read;
    r->VisitFields(read);
    EXPECT_FLOAT_EQ(read.size.x, 300);
}

TEST_F(UiTest, RunTimeListenersGoButSceneBoundCallsStay) {
    SceneObject* sceneObj = Widget({0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0});
    auto* b = sceneObj->AddComponent<Button>();
    // The bound call is data: object, type name, method name and argument. It has no owner or tag,
    // unlike the listeners added below.
    b->onClick.calls.push_back({Ref<SceneObject>(&counter->sceneObject()), "Counter", "Hit", {}});
    int a = 0, c = 0;
    int tagA = 0, tagC = 0;
    // Both listeners share the owner, so the address of the tag is what tells them apart when one
    // is removed.
    b->onClick.AddListener(this, &tagA, [&] { ++a; });
    b->onClick.AddListener(this, &tagC, [&] { ++c; });

    world.input().QueueClick(sceneObj);
    world.Step();
    EXPECT_EQ(counter->hits, 1);
    EXPECT_EQ(a + c, 2);

    b->onClick.RemoveListener(this, &tagA);
    world.input().QueueClick(sceneObj);
    world.Step();
    // The second click reaches the bound call and c but not a, which stays at 1.
    EXPECT_EQ(counter->hits, 2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 2);

    b->onClick.RemoveAllListeners();
    world.input().QueueClick(sceneObj);
    world.Step();
    EXPECT_EQ(counter->hits, 3); // the bound call survives both removals
    EXPECT_EQ(c, 2);
}

TEST_F(UiTest, OnlyInteractableActiveButtonsTakeClicks) {
    SceneObject* sceneObj = Widget({0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0});
    auto* b = sceneObj->AddComponent<Button>();
    b->onClick.calls.push_back({Ref<SceneObject>(&counter->sceneObject()), "Counter", "Hit", {}});
    struct Case {
        bool interactable, active, enabled;
        int hits;
    } cases[] = {
        {true, true, true, 1}, {false, true, true, 0}, {true, false, true, 0}, {true, true, false, 0}};
    for (const Case& k : cases) {
        counter->hits = 0;
        b->interactable = k.interactable;
        sceneObj->SetActive(k.active);
        b->SetEnabled(k.enabled);
        world.input().QueueClick(sceneObj);
        world.Step();
        EXPECT_EQ(counter->hits, k.hits) << k.interactable << k.active << k.enabled;
        // Put back before the next case, so that each case differs from a working button only by
        // its own flags.
        sceneObj->SetActive(true);
        b->SetEnabled(true);
    }
}

TEST_F(UiTest, PressOverAButtonClicksItAndMarksThePointerTaken) {
    SceneObject* sceneObj = Widget({0, 0}, {0, 0}, {100, 100}, {10, 10});
    auto* b = sceneObj->AddComponent<Button>();
    int clicks = 0;
    b->onClick.AddListener(this, nullptr, [&] { ++clicks; });
    world.Step();
    // The button covers 10 to 110 on both axes. The point (10, 110) is a corner and counts as
    // inside, while (120, 50) misses by 10. A button that is not interactable gives no click but
    // still takes the pointer.
    struct Case {
        Vector2 pointer;
        bool interactable;
        int clicks;
        bool consumed;
    } cases[] = {{{50, 50}, true, 1, true},
                 {{10, 110}, true, 1, true},
                 {{120, 50}, true, 0, false},
                 {{50, 50}, false, 0, true}};
    for (const Case& k : cases) {
        clicks = 0;
        b->interactable = k.interactable;
        Input& in = world.input();
        in.PointerDown(0, k.pointer);
        bool consumed = false;
        // Copies pointerConsumed from inside the step, at the point where systems take input,
        // rather than after the step has ended.
        struct Probe : System {
            explicit Probe(World&) {}
            bool* out = nullptr;
            void TakeInput(World& w) override {
                if (out) *out = w.input().pointerConsumed;
            }
        };
        // The flag is a local of this pass of the loop, so the probe is pointed at the new one
        // before each Step.
        world.system<Probe>().out = &consumed;
        world.Step();
        // Checked before the finger lifts: the press alone makes the click.
        EXPECT_EQ(clicks, k.clicks) << k.pointer.x << "," << k.pointer.y;
        EXPECT_EQ(consumed, k.consumed) << k.pointer.x << "," << k.pointer.y;
        in.PointerUp(0, k.pointer);
        world.Step();
    }
}

TEST_F(UiTest, ClickOnAnObjectWithoutAButtonIsReported) {
    SceneObject* sceneObj = world.CreateObject("plain");
    // This world has no canvas or widget, so the test asks for the UI system itself before queuing
    // the click.
    world.system<UiSystem>();
    LogCapture log;
    world.input().QueueClick(sceneObj);
    world.Step();
    EXPECT_TRUE(log.Contains("click on 'plain': the object has no button"));
}

TEST_F(UiTest, JoystickFollowsOverrideDragAndKeyboardWithinUnitLength) {
    SceneObject* sceneObj = Widget({0, 0}, {0.5f, 0.5f}, {200, 200}, {200, 200});
    auto* j = sceneObj->AddComponent<Joystick>();
    Input& in = world.input();

    in.joystickOverride = Vector2{3, 4};
    // An override of length 5 is scaled to length 1, giving (0.6, 0.8). It is read without a Step.
    EXPECT_FLOAT_EQ(j->Direction().magnitude(), 1);
    EXPECT_FLOAT_EQ(j->Horizontal(), 0.6f);
    in.joystickOverride.reset();

    in.PointerDown(0, {200, 200});
    world.Step();
    in.PointerMove(0, {250, 200}); // half a radius to the right
    world.Step();
    EXPECT_FLOAT_EQ(j->Horizontal(), 0.5f);
    EXPECT_FLOAT_EQ(j->Vertical(), 0);
    in.PointerMove(0, {200, 500}); // far above: a full push
    world.Step();
    EXPECT_FLOAT_EQ(j->Vertical(), 1);
    in.keyboardDirection = {1, 0};
    // The drag is still fully up while the key points right. Their plain sum would be about 1.41
    // long, but the result is held to 1.
    EXPECT_NEAR(j->Direction().magnitude(), 1, 1e-6);
    in.keyboardDirection = {};
    in.PointerUp(0, {200, 500});
    world.Step();
    EXPECT_EQ(j->Direction(), Vector2{});

    // A drag that begins outside the stick does not steer it.
    in.PointerDown(0, {800, 1500});
    world.Step();
    in.PointerMove(0, {850, 1500});
    world.Step();
    EXPECT_EQ(j->Direction(), Vector2{});
    in.PointerUp(0, {850, 1500});

    in.joystickOverride = Vector2{1, 0};
    // Being disabled wins even over the override, which is still set here.
    j->SetEnabled(false);
    EXPECT_EQ(j->Direction(), Vector2{});
}

TEST_F(UiTest, SliderAndFillStayWithinTheirBounds) {
    // Hides the fixture's world, so the slider and image are tested without a canvas.
    World world;
    auto* sceneObj = world.CreateObject("bar");
    auto* s = sceneObj->AddComponent<Slider>();
    s->SetMaxValue(100);
    s->SetValue(140);
    EXPECT_FLOAT_EQ(s->value(), 100);
    // Lowering the maximum pulls the stored value down with it, from 100 to 50, with no new
    // SetValue.
    s->SetMaxValue(50);
    EXPECT_FLOAT_EQ(s->value(), 50);
    s->SetValue(-3);
    EXPECT_FLOAT_EQ(s->value(), 0);
    auto* img = sceneObj->AddComponent<Image>();
    img->SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1);
}

} // namespace
