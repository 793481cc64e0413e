/*
 * Checks that a popup shrinks before it is deactivated and that showing it can interrupt the
 * shrinking. The tests call Show and Hide on a loaded popup, then step world time to read its
 * scale and active flag along the way. With isAnimate off, both calls take full effect without a
 * frame.
 */
#include "game/economy/UIPopupWindow.h"
#include "EconomyFixture.h"

using namespace economy_test;

namespace {

using UIPopupWindowTest = EconomyFixture;

TEST_F(UIPopupWindowTest, PopupShrinksForItsDurationBeforeHidingAndShowsAtOnceWithoutAnimation) {
    Load(json::array(
        {{{"name", "Popup"},
          {"components",
           json::array({{{"type", "UiRect"}}, {{"type", "UIPopupWindow"}, {"animationDuration", 0.5}}})}}}));
    auto* popup = Get<UIPopupWindow>("Popup");
    engine::Transform& t = Obj("Popup")->transform();
    popup->Hide();
    world.StepSeconds(0.3f);
    EXPECT_TRUE(Obj("Popup")->activeFlag());
    EXPECT_LT(t.localScale().x, 1);
    EXPECT_GT(t.localScale().x, 0);
    // Makes 0.52 s in all, just past the duration of 0.5 s.
    world.StepSeconds(0.22f);
    EXPECT_FALSE(Obj("Popup")->activeFlag());
    EXPECT_EQ(t.localScale(), engine::Vector3::zero());

    popup->Show();
    EXPECT_TRUE(Obj("Popup")->activeFlag());
    world.StepSeconds(0.25f);
    EXPECT_GT(t.localScale().x, 0.5f);
    EXPECT_LT(t.localScale().x, 1);

    // Switched off while the show is still growing, so the calls below also have to override a
    // running animation.
    popup->isAnimate = false;
    popup->Hide();
    EXPECT_FALSE(Obj("Popup")->activeFlag());
    popup->Show();
    EXPECT_TRUE(Obj("Popup")->activeFlag());
    EXPECT_EQ(t.localScale(), engine::Vector3::one());
}

TEST_F(UIPopupWindowTest, PopupShownAgainDuringItsHideStaysShown) {
    Load(json::array({{{"name", "Popup"}, {"components", json::array({{{"type", "UIPopupWindow"}}})}}}));
    auto* popup = Get<UIPopupWindow>("Popup");
    popup->Hide();
    world.StepSeconds(0.2f);
    // This has to cancel the hide; if the hide still ran to its end, it would switch the popup off
    // during the 0.6 s that follow.
    popup->Show();
    world.StepSeconds(0.6f);
    EXPECT_TRUE(Obj("Popup")->activeFlag());
    EXPECT_EQ(Obj("Popup")->transform().localScale(), engine::Vector3::one());
}

} // namespace
