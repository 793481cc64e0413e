/*
 * Presses watch-ad buttons in a level scene and checks the coins paid, whether the buttons can be
 * pressed again and how many rewarded ads are requested. LoadWithButtons adds the buttons through
 * the fixture's extra hook and steps past the load delay. The tests then click, step frames up to
 * the reward or the close, and read the coins from the bound store.
 */
#include "AdsFixture.h"

#include "game/ads/WatchAdButton.h"

using namespace adstest;

namespace {

class WatchAdButtonTest : public AdsFixture {
protected:
    // Loads a level scene with this many watch-ad buttons and lets the buttons' loads answer.
    std::vector<WatchAdButton*> LoadWithButtons(int count, bool withController = true) {
        this->withController = withController;
        // The count is captured by value because the hook stays set after this function returns
        // and runs again when a test reloads the scene.
        extra = [count](World& w) {
            for (int i = 0; i < count; ++i)
                w.CreateObject("WatchAd" + std::to_string(i))->AddComponent<WatchAdButton>();
        };
        Load(1, 1);
        world.StepFrames(3);
        std::vector<WatchAdButton*> out;
        out.reserve(count);
        for (int i = 0; i < count; ++i)
            out.push_back(world.Find("WatchAd" + std::to_string(i))->GetComponent<WatchAdButton>());
        return out;
    }
    int coins() const { return store.GetInt("TotalCoins"); }
};

TEST_F(WatchAdButtonTest, PressWithNoAdReadyIsRefusedAndLoadsAgain) {
    AdSettings s = QuickSettings();
    // The load made when the scene starts fails. The one made by the refused press is filled,
    // which is why a single loaded line is expected at the end.
    s.rewarded.fill = {false, true};
    Configure(s);
    auto buttons = LoadWithButtons(1);
    EXPECT_EQ(Requests("rewarded"), 1);
    EXPECT_TRUE(buttons[0]->Click());
    EXPECT_EQ(log.Count("Rewarded ad not ready"), 1);
    EXPECT_TRUE(buttons[0]->interactable);
    EXPECT_EQ(Requests("rewarded"), 2);
    world.StepFrames(10);
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(log.Count("Rewarded ad loaded !!"), 1);
}

TEST_F(WatchAdButtonTest, OneRewardPaysEveryActiveButton) {
    auto buttons = LoadWithButtons(3);
    buttons[2]->sceneObject().SetActive(false); // an inactive button is not listening
    EXPECT_EQ(Requests("rewarded"), 3);
    EXPECT_TRUE(buttons[0]->Click());
    EXPECT_FALSE(buttons[0]->interactable);
    EXPECT_FALSE(buttons[0]->Click()) << "a second press while the ad is up does nothing";
    // Two frames fall short of the reward at frame 3, so nothing is paid yet. The three frames
    // after them pass it without reaching the six set for closing, so payment does not wait for
    // the ad to close.
    world.StepFrames(2);
    EXPECT_EQ(coins(), 0);
    world.StepFrames(3);
    EXPECT_EQ(log.Count("Give reward to player !!"), 1);
    EXPECT_EQ(coins(), 2 * WatchAdButton::RewardCoins);
    // Three loads from the start of the scene, plus one from each of the two active buttons after
    // the reward.
    EXPECT_EQ(Requests("rewarded"), 5);
    EXPECT_TRUE(buttons[0]->interactable);
    EXPECT_TRUE(buttons[1]->interactable);
}

// Neither a reward nor a refusal comes back: the pressed button stays off until the scene reloads.
TEST_F(WatchAdButtonTest, AdThatEndsWithoutARewardPaysNothingAndKeepsThePressedButtonOff) {
    struct Case {
        const char* name;
        bool earnReward;
        std::string showError;
        const char* logged;
    } cases[] = {
        {"closed before the reward", false, "", "Rewarded ad full screen content closed."},
        {"failed to open", true, "Display failed.",
         "Rewarded ad failed to open full screen content with error : Code: 0, Domain: simulated, Message: "
         "Display failed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdSettings s = QuickSettings();
        s.rewarded.earnReward = {c.earnReward};
        s.rewarded.showError = c.showError;
        Configure(s);
        requests.clear();
        log.Clear();
        auto buttons = LoadWithButtons(2);
        buttons[0]->Click();
        world.StepFrames(30);
        EXPECT_EQ(log.Count(c.logged), 1);
        EXPECT_EQ(coins(), 0);
        EXPECT_FALSE(buttons[0]->interactable);
        EXPECT_TRUE(buttons[1]->interactable);
        // One load for each button at the start of the scene; an ad that ends without a reward
        // triggers no further load.
        EXPECT_EQ(Requests("rewarded"), 2);
        world.LoadScene(1);
        world.StepFrames(2);
        EXPECT_TRUE(world.Find("WatchAd0")->GetComponent<WatchAdButton>()->interactable);
    }
}

TEST_F(WatchAdButtonTest, PressRunsNoneOfTheBoundCallbacks) {
    auto buttons = LoadWithButtons(1);
    int clicks = 0;
    buttons[0]->onClick.AddListener(this, &clicks, [&] { ++clicks; });
    // A call bound as a scene would bind it. Were it run, it would deactivate the button's own
    // object, which the activeFlag check would notice.
    buttons[0]->onClick.calls.push_back({&buttons[0]->sceneObject(), "SceneObject", "SetActive", false});
    buttons[0]->Click();
    world.StepFrames(10);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(buttons[0]->sceneObject().activeFlag());
    EXPECT_EQ(coins(), WatchAdButton::RewardCoins);
}

TEST_F(WatchAdButtonTest, WithoutAControllerAPressIsRefusedAndNothingLoads) {
    auto buttons = LoadWithButtons(1, false);
    ASSERT_EQ(controller(), nullptr);
    EXPECT_TRUE(buttons[0]->Click());
    // The refusal is logged and the button stays usable even though the scene has no controller to
    // ask.
    EXPECT_EQ(log.Count("Rewarded ad not ready"), 1);
    EXPECT_TRUE(buttons[0]->interactable);
    world.StepFrames(10);
    EXPECT_EQ(Requests("rewarded"), 0);
    EXPECT_EQ(coins(), 0);
}

} // namespace
