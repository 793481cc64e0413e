#include "PlayerRig.h"

namespace {

using namespace rig;

class CarryTest : public PlayerRig {
protected:
    CarryTest() { world.SetFrameLength(0.05f); }
    // A prop standing just ahead of the character (which faces +z), within reach.
    CloneableObject* PropAhead(bool carriable = true) { return Prop("Crate", {0, 0.3f, 0.6f}, carriable); }
    Outline& outline(CloneableObject* p) { return *p->outline; }

    LogCapture log{true};
};

TEST_F(CarryTest, APropKeepsOnlyItsOwnCollidersAndGoesOnTheCarriableLayer) {
    CloneableObject* prop = PropAhead();
    CloneableObject* fixed = Prop("Statue", {5, 0, 5}, false);
    world.Step();
    world.Step(); // the parts' colliders go at the end of the start frame
    EXPECT_EQ(prop->sceneObject().layer(), Layers::NameToLayer("Carriable"));
    EXPECT_TRUE(prop->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_NE(prop->GetComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(prop->transform().Find("Part")->sceneObject().GetComponent<BoxCollider>(), nullptr);
    EXPECT_FALSE(outline(prop).enabled());
    EXPECT_EQ(prop->CarriableIndicatorColor, Color(0, 1, 0, 1));
    EXPECT_EQ(prop->CloanableIndicatorColor, Color(1, 1, 0, 1));
    // A prop that cannot be carried keeps everything.
    EXPECT_EQ(fixed->sceneObject().layer(), 0);
    EXPECT_NE(fixed->transform().Find("Part")->sceneObject().GetComponent<BoxCollider>(), nullptr);
}

TEST_F(CarryTest, APropInReachIsFoundAndBlinksGreenEveryQuarterSecond) {
    CloneableObject* prop = PropAhead();
    world.StepFrames(2);
    EXPECT_EQ(shifter->Carriable.get(), &prop->sceneObject());
    EXPECT_TRUE(prop->CheckedCarriableStatus);
    EXPECT_TRUE(log.Contains("Crate"));
    // Sample the outline each frame over a second: off for 0.25 s, green for 0.25 s, and so on
    // (a new blink starts on the frame after the last one ended).
    std::string seen;
    for (int i = 0; i < 20; ++i) {
        world.Step();
        seen += outline(prop).enabled() ? 'G' : '.';
        if (outline(prop).enabled()) {
            EXPECT_EQ(outline(prop).OutlineColor, Color(0, 1, 0, 1));
        }
    }
    EXPECT_NE(seen.find("GGGGG"), std::string::npos) << seen;
    EXPECT_NE(seen.find("....."), std::string::npos) << seen;
    EXPECT_EQ(seen.find("GGGGGG"), std::string::npos) << seen;
    EXPECT_EQ(seen.find("......."), std::string::npos) << seen;

    player->transform().SetPosition({0, 0, -5}); // out of reach
    world.StepFrames(2);
    EXPECT_FALSE(shifter->Carriable);
}

TEST_F(CarryTest, APropThatCannotBeCarriedIsNeverFoundEvenOnTheCarriableLayer) {
    CloneableObject* prop = PropAhead(false);
    prop->sceneObject().SetLayer(Layers::NameToLayer("Carriable"));
    world.StepFrames(12);
    EXPECT_FALSE(shifter->Carriable);
    EXPECT_FALSE(prop->CheckedCarriableStatus);
    EXPECT_FALSE(outline(prop).enabled());
}

TEST_F(CarryTest, PickUpCarryAndPutDownAtTheOriginalHeight) {
    CloneableObject* prop = PropAhead();
    CloneableObject* other = Prop("Barrel", {0.6f, 0.2f, 0});
    // Let the detection find the other prop first, then turn to the crate.
    player->transform().SetEulerAngles({0, 90, 0});
    world.StepFrames(2);
    ASSERT_TRUE(other->CheckedCarriableStatus);
    player->transform().SetEulerAngles({0, 0, 0});
    world.StepFrames(2);
    ASSERT_EQ(shifter->Carriable.get(), &prop->sceneObject());

    Tap(&prop->sceneObject());
    EXPECT_TRUE(log.Contains("Object clicked"));
    EXPECT_TRUE(log.Contains("Carriable object clicked"));
    EXPECT_EQ(shifter->carriedObject.get(), &prop->sceneObject());
    EXPECT_EQ(prop->sceneObject().parent(), carry);
    ExpectNear(prop->transform().localPosition(), Vector3::zero());
    EXPECT_FLOAT_EQ(shifter->CarryingObhectsOriginalYpos, 0.3f);
    EXPECT_EQ(prop->GetComponent<Rigidbody>(), nullptr);
    EXPECT_TRUE(animator->GetBool("isCarrying"));

    // While carrying, another prop found earlier cannot be taken.
    Tap(&other->sceneObject());
    EXPECT_EQ(shifter->carriedObject.get(), &prop->sceneObject());
    EXPECT_EQ(other->sceneObject().parent(), nullptr);

    // Walk on a raised floor, then put it down: at the carry point, at the height it had.
    player->transform().SetPosition({2, 0.5f, 3});
    world.Step();
    Tap(&prop->sceneObject());
    EXPECT_FALSE(shifter->carriedObject);
    EXPECT_EQ(prop->sceneObject().parent(), nullptr);
    ExpectNear(prop->transform().position(), {2, 0.3f, 3.5f});
    ASSERT_NE(prop->GetComponent<Rigidbody>(), nullptr);
    EXPECT_TRUE(prop->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_FALSE(animator->GetBool("isCarrying"));
}

TEST_F(CarryTest, ATapOnTheCharacterPutsDownWhatItCarries) {
    CloneableObject* prop = PropAhead();
    world.StepFrames(2);
    Tap(&prop->sceneObject());
    ASSERT_TRUE(shifter->carriedObject);
    Tap(player);
    EXPECT_FALSE(shifter->carriedObject);
    EXPECT_EQ(prop->sceneObject().parent(), nullptr);
}

TEST_F(CarryTest, ATapOnALitPropInReachPicksItUpPutsItDownAndDisguises) {
    CloneableObject* prop = PropAhead();
    world.StepFrames(2);
    prop->HighlightObject(); // the player stands in a zone
    Listener events;
    Tap(&prop->sceneObject());
    EXPECT_TRUE(shifter->isShapeShifted);
    EXPECT_FALSE(shifter->carriedObject);
    EXPECT_EQ(prop->sceneObject().parent(), nullptr);
    ExpectNear(prop->transform().position(), {0, 0.3f, 0.5f}); // at the carry point, at its height
    EXPECT_FALSE(animator->GetBool("isCarrying"));
    EXPECT_EQ(events.Count("shifted"), 1);
    EXPECT_EQ(disguise->transform().childCount(), 1);
}

TEST_F(CarryTest, ATapOnAPropThatIsNeitherLitNorFoundOnlyLogs) {
    CloneableObject* prop = Prop("Far", {5, 0, 5});
    world.StepFrames(2);
    Listener events;
    Tap(&prop->sceneObject());
    EXPECT_EQ(log.Count("Object clicked"), 1);
    EXPECT_FALSE(log.Contains("Carriable object clicked"));
    EXPECT_TRUE(events.heard.empty());
    EXPECT_FALSE(shifter->carriedObject);
}

} // namespace
