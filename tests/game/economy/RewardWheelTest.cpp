/*
 * Checks a reward wheel whose arrow swings over a row of angle segments and pays the one it stops
 * on. LoadWheel builds the wheel, arrow, claim button and label template as JSON, with or without
 * the segment angles. PointArrowAt stops the swing and sets the arrow by hand, so the choice of
 * segment can be tested without timing; the claim and swing tests let world time run instead.
 * Payments are observed through the shared coin events that an EventLog records.
 */
#include "game/economy/RewardWheel.h"
#include "EconomyFixture.h"

using namespace economy_test;

namespace {

struct RewardWheelTest : EconomyFixture {
    // Six segments 0-31, 31-62, ... paying 10, 20, ... 60.
    void LoadWheel(int segments = 6, bool active = true, bool withAngles = true) {
        json rewards = json::array();
        // Integer division plus one makes the segments slightly too wide, so together they pass
        // 180: for six, 180 / 6 + 1 = 31 and the last one ends at 186. A step of zero leaves the
        // angles for DefineRewardSegments to fill in.
        int step = withAngles ? 180 / segments + 1 : 0;
        for (int i = 0; i < segments; ++i)
            rewards.push_back(
                {{"RewardValue", 10 * (i + 1)}, {"angleFrom", i * step}, {"angleTo", (i + 1) * step}});
        json wheel = {
            {"name", "Wheel"},
            {"active", active},
            {"components", json::array({{{"type", "RewardWheel"},
                                         {"ArrowAnim", "arrow"},
                                         {"m_Rewards", rewards},
                                         {"sample_RewardValueText", "sample"},
                                         {"m_RewardValueTextOffset", 100},
                                         {"m_claimRewardButton", "claim"}}})},
            {"children",
             json::array(
                 {{{"name", "Arrow"}, {"id", "arrow"}},
                  {{"name", "Claim"}, {"id", "claim"}, {"components", json::array({{{"type", "Button"}}})}},
                  {{"name", "Labels"},
                   {"children", json::array({{{"name", "Sample"},
                                              {"id", "sample"},
                                              {"components", json::array({{{"type", "Text"}}})}}})}}})}};
        Load(json::array({wheel}));
    }
    RewardWheel& wheel() { return *Get<RewardWheel>("Wheel"); }
    void PointArrowAt(float z) {
        Obj("Wheel")->SetActive(false); // stops the swing where it is
        Obj("Arrow")->transform().SetLocalEulerAngles({0, 0, z});
    }
};

TEST_F(RewardWheelTest, ArrowAngleSelectsTheFirstMatchingSegment) {
    LoadWheel();
    struct Case {
        float z;
        int reward;
    };
    // Both ends of a segment count as inside: 31 fits the first two, and the earlier one wins with
    // 10. 185 still lies in the last segment, 155 to 186, while 200 and 359 lie in none and give
    // 0.
    for (auto c : {Case{0, 10}, Case{31.0f, 10}, Case{31.5f, 20}, Case{62, 20}, Case{185, 60}, Case{200, 0},
                   Case{359, 0}}) {
        PointArrowAt(c.z);
        EXPECT_EQ(wheel().GetReward(), c.reward) << c.z;
    }
}

TEST_F(RewardWheelTest, TwoQuickClicksPayOnceAndAnotherShowingPaysAgain) {
    LoadWheel();
    world.Step(); // start: the claim button gets its listener
    world.StepSeconds(0.3f);
    EventLog events;
    engine::LogCapture log;
    auto& claim = Get<engine::Button>("Claim")->onClick;
    claim.Invoke();
    // Read after the click has stopped the arrow, so it matches the segment that was paid.
    int paid = wheel().GetReward();
    float stoppedAt = Obj("Arrow")->transform().localEulerAngles().z;
    claim.Invoke();
    world.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(Obj("Arrow")->transform().localEulerAngles().z, stoppedAt) << "the arrow stays paused";
    EXPECT_EQ(log.Count("Reward: " + std::to_string(paid)), 1);
    EXPECT_EQ(events.lines, std::vector<std::string>{"added " + std::to_string(paid)});
    EXPECT_EQ(CurrencyManager::totalCoins(), paid);
    EXPECT_FALSE(Get<engine::Button>("Claim")->interactable);

    // Hiding and showing the wheel arms the claim button for one more payment.
    Obj("Wheel")->SetActive(false);
    Obj("Wheel")->SetActive(true);
    EXPECT_TRUE(Get<engine::Button>("Claim")->interactable);
    world.StepSeconds(0.2f);
    claim.Invoke();
    EXPECT_EQ(events.lines.size(), 2u);
}

TEST_F(RewardWheelTest, ArrowSwingsToHalfTurnAndBack) {
    // Loaded inactive so that the log capture is in place when activation starts the swing.
    LoadWheel(6, false);
    engine::LogCapture log;
    Obj("Wheel")->SetActive(true);
    EXPECT_EQ(log.Count("Spinning"), 1);
    world.StepSeconds(0.8f);
    EXPECT_NEAR(Obj("Arrow")->transform().localEulerAngles().z, 180, 2);
    world.StepSeconds(0.8f);
    float z = Obj("Arrow")->transform().localEulerAngles().z;
    // An angle just short of zero can read as nearly 360, so both sides of the wrap are accepted.
    EXPECT_TRUE(z < 2 || z > 358) << z;
}

TEST_F(RewardWheelTest, SegmentTableAndLabelsFollowTheNumberOfSegments) {
    struct Case {
        int n;
        std::vector<int> from, to, label;
    };
    // A segment is 180 / n + 1 whole degrees wide and its label sits at the truncated middle: for
    // five segments the first spans 0 to 37 and its label is at 18, not 18.5.
    for (const Case& c :
         {Case{4, {0, 46, 92, 138}, {46, 92, 138, 184}, {23, 69, 115, 161}},
          Case{5, {0, 37, 74, 111, 148}, {37, 74, 111, 148, 185}, {18, 55, 92, 129, 166}},
          Case{6, {0, 31, 62, 93, 124, 155}, {31, 62, 93, 124, 155, 186}, {15, 46, 77, 108, 139, 170}}}) {
        LoadWheel(c.n, true, false);
        wheel().DefineRewardSegments();
        wheel().DefineRewardSegments(); // a second run replaces the labels of the first
        engine::SceneObject* labels = Obj("Labels");
        // The hidden sample stays as the first child, so the count is n + 1 and the labels begin
        // at index 1. Labels left over from the first run would show up here as extra children.
        ASSERT_EQ(labels->children().size(), static_cast<std::size_t>(c.n) + 1) << c.n;
        EXPECT_FALSE(Obj("Sample")->activeFlag());
        for (int i = 0; i < c.n; ++i) {
            // Half a degree inside each end avoids the shared borders, where the earlier segment
            // would win.
            PointArrowAt(static_cast<float>(c.from[i]) + 0.5f);
            EXPECT_EQ(wheel().GetReward(), 10 * (i + 1));
            PointArrowAt(static_cast<float>(c.to[i]) - 0.5f);
            EXPECT_EQ(wheel().GetReward(), 10 * (i + 1));
            Obj("Wheel")->SetActive(true);
            engine::SceneObject* label = labels->children()[i + 1].get();
            EXPECT_EQ(label->GetComponent<engine::Text>()->text, std::to_string(10 * (i + 1)));
            EXPECT_NEAR(label->transform().eulerAngles().z, c.label[i], 0.01) << c.n << " " << i;
            // The distance from the parent's origin is the m_RewardValueTextOffset given in
            // LoadWheel.
            EXPECT_NEAR(label->transform().localPosition().magnitude(), 100, 0.01);
        }
    }
}

} // namespace
