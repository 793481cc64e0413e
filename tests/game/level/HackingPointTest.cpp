/*
 * Exercises hacking points, which lock again after a countdown unless all listed points are hacked
 * at the same time. A contact or a direct Hack starts a point's countdown routine, and the hack
 * that completes the static list raises OnAllPointsHacked on the hub and ends the remaining
 * countdowns. The last tests cover the marker that shows where a point is, either over it or on an
 * ellipse around the screen centre with an arrow.
 */
#include "LevelFixture.h"

#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "game/level/HackingPoint.h"
#include "game/level/HackingPointControler.h"

using namespace engine;

namespace {

struct HackingPointTest : LevelFixture {
    BoxCollider* playerCollider = nullptr;

    int allHacked = 0;
    Camera* cam = nullptr;
    SceneObject* guide = nullptr;

    // The hub already exists here, because the base fixture creates it in its constructor.
    void SetUp() override {
        hub->OnAllPointsHacked.Subscribe(this, &allHacked, [this] { ++allHacked; });
        // An orthographic camera at the origin looking along +z: the screen spans
        // x in [-2.8125, 2.8125] and y in [-5, 5] (portrait 1080 x 1920).
        cam = world.CreateObject("Camera")->AddComponent<Camera>();
        cam->orthographic = true;
        guide = world.CreateObject("LocationGuide");
        playerCollider = Body("Player", eLayers::Player);
    }

    // Builds a point with the parts it refers to as children. The references are filled in before
    // the next step, so they are in place when the point starts.
    HackingPoint* Point(const std::string& name, Vector3 at = {0, 0, 10}) {
        SceneObject* sceneObj = world.CreateObject(name);
        sceneObj->transform().SetPosition(at);
        auto* p = sceneObj->AddComponent<HackingPoint>();
        p->TimerText = world.CreateObject(name + "Timer", sceneObj)->AddComponent<Text>();
        p->UnhackedIndicator = world.CreateObject(name + "Locked", sceneObj);
        p->LocationIndicatorObject = world.CreateObject(name + "Marker", sceneObj);
        p->LocationArrow =
            world.CreateObject(name + "Arrow", p->LocationIndicatorObject.get())->AddComponent<RawImage>();
        return p;
    }
};

TEST_F(HackingPointTest, PointsMustBeHackedWithinEachOthersCountdown) {
    HackingPoint* a = Point("A");
    HackingPoint* b = Point("B");
    world.Step();
    a->OnZoneEnter(*playerCollider);
    EXPECT_TRUE(a->isHacked);
    EXPECT_EQ(a->TimerText->text, "5");
    EXPECT_FALSE(a->UnhackedIndicator->activeFlag());
    world.StepSeconds(2.5f);
    // After 2.5 s of the 5 s countdown, 2.5 s remain and the text shows 3: a second that has begun
    // still counts in full.
    EXPECT_EQ(a->TimerText->text, "3");
    world.StepSeconds(2.6f); // a has locked again, 5 s after its hack
    EXPECT_FALSE(a->isHacked);
    EXPECT_TRUE(a->UnhackedIndicator->activeFlag());
    EXPECT_FALSE(a->TimerText->sceneObject().activeFlag());

    b->Hack();
    EXPECT_EQ(allHacked, 0);
    // When a is hacked, b has used 1 s of its 5 s and is still open, so this hack completes the
    // set.
    world.StepSeconds(1);
    a->Hack();
    EXPECT_EQ(allHacked, 1);
    EXPECT_TRUE(a->allPointsHacked && b->allPointsHacked);
    EXPECT_FALSE(a->LocationIndicatorObject->activeFlag());

    // Finished: nothing locks again, touching does nothing.
    world.StepSeconds(10);
    EXPECT_TRUE(a->isHacked && b->isHacked);
    a->OnZoneEnter(*playerCollider);
    EXPECT_EQ(allHacked, 1);
    // Finishing also ended both countdown routines; none is left waiting to lock a point.
    EXPECT_EQ(world.routines().running(), 0u);
}

TEST_F(HackingPointTest, UnhackEndsTheCountdownSoAReHackGetsAFullOne) {
    HackingPoint* a = Point("A");
    Point("B"); // keeps a single hack from opening everything
    world.Step();
    a->Hack();
    world.StepSeconds(0.5f);
    a->Unhack(); // as a bound callback would, while the countdown still runs
    EXPECT_FALSE(a->isHacked);
    world.StepSeconds(0.1f);
    a->Hack();
    // One routine, not two: Unhack stopped the first countdown before the new hack started its
    // own.
    EXPECT_EQ(world.routines().running(), 1u);
    // This reaches 5.4 s after the first hack but 4.8 s after the second. A leftover first
    // countdown would have locked the point 4.4 s after the re-hack.
    world.StepSeconds(4.8f);
    EXPECT_TRUE(a->isHacked) << "locked before a full countdown after the re-hack";
    EXPECT_EQ(a->TimerText->text, "1");
    world.StepSeconds(0.4f);
    EXPECT_FALSE(a->isHacked);
    EXPECT_EQ(world.routines().running(), 0u);
}

TEST_F(HackingPointTest, DeactivatingOnePointEmptiesTheList) {
    HackingPoint* a = Point("A");
    HackingPoint* b = Point("B");
    world.Step();
    EXPECT_EQ(HackingPointControler::AllHackingPoints.size(), 2u);
    // Switching off b clears the whole shared list, so a is dropped as well although it is still
    // active.
    b->sceneObject().SetActive(false);
    EXPECT_TRUE(HackingPointControler::AllHackingPoints.empty());
    // Only points that become active from now on count: a alone is not listed, so
    // its hack finishes nothing until a listed point is hacked.
    a->Hack();
    EXPECT_EQ(allHacked, 0);
    HackingPoint* c = Point("C");
    // No step lies between creating C and hacking it, so a point is listed as soon as it becomes
    // active. C is the single entry, and its hack completes the list.
    c->Hack();
    EXPECT_EQ(allHacked, 1);
}

TEST_F(HackingPointTest, GuideSitsOverThePointOrOnTheEllipse) {
    HackingPoint* p = Point("P");
    // The offset is a fraction of the screen width: 0.3 x 1080 = 324 pixels from the centre, so a
    // point far to the right puts the marker at x = 864.
    p->xScreenOffset = 0.3f;
    world.Step();
    Transform& marker = p->LocationIndicatorObject->transform();
    // At its start the point moves its marker from itself to the guide canvas.
    EXPECT_EQ(marker.parent(), &guide->transform());

    struct Case {
        Vector3 at;
        bool arrowShown;
        Vector2 screen;
        // Euler angles are read back in the range 0 to 360, so a turn of -90 degrees is expected
        // as 270.
        float arrowZ;
    };
    const Case cases[] = {
        {{0, 0, 10}, false, {540, 960}, 0},                 // centre
        {{2.8125f, 5, 10}, false, {1080, 1920}, 0},         // exactly the top-right corner: on screen
        {{30, 0, 10}, true, {540 + 0.3f * 1080, 960}, 270}, // straight right: -90 degrees
        {{0, -40, 10}, true, {540, 0}, 180},                // straight below
    };
    for (const Case& c : cases) {
        p->transform().SetPosition(c.at);
        // The marker follows the point in the frame update, so each new position needs a step
        // before it can be checked.
        world.Step();
        EXPECT_EQ(p->LocationArrow->enabled(), c.arrowShown) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(marker.position().x, c.screen.x, 0.05f) << c.at.x << "," << c.at.y;
        EXPECT_NEAR(marker.position().y, c.screen.y, 0.05f) << c.at.x << "," << c.at.y;
        if (c.arrowShown) {
            EXPECT_NEAR(p->LocationArrow->transform().localEulerAngles().z, c.arrowZ, 0.01f);
            EXPECT_NEAR(marker.position().z, cam->nearClipPlane + 0.01f, 1e-5);
        }
    }
}

TEST_F(HackingPointTest, SinglePointFinishesOnFirstTouchWithoutAGuideCanvas) {
    Destroy(guide);
    // Destruction takes effect during a step. Without this one, the point below could still find
    // the guide.
    world.Step();
    HackingPoint* p = Point("P");
    world.Step();
    // With no guide canvas the marker stays under its own point, and hacking works all the same.
    EXPECT_EQ(p->LocationIndicatorObject->parent(), &p->sceneObject());
    p->OnZoneEnter(*playerCollider);
    EXPECT_EQ(allHacked, 1);
}

} // namespace
