#pragma once

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/economy/ArrowAngleReward.h"

#include <vector>

// A half circle of coin values under a swinging arrow; the claim button stops the arrow and
// pays the segment under it, once per showing.
class RewardWheel : public engine::Behaviour {
public:
    // Lays out the segments' angles and value labels from the sample label (editor tool).
    void DefineRewardSegments();
    void SpinWheel();
    void StopWheel();
    int GetReward();
    // For the looks: the swinging arrow, and whether this showing's reward is paid.
    engine::SceneObject* arrow() const { return ArrowAnim.get(); }
    bool claimed() const { return rewardClaimed; }

    void VisitFields(engine::FieldVisitor& v) override;

    // Each segment gets a label copy and at least 5 degrees of the half circle.
    static constexpr std::size_t kMaxSegments = 36;

protected:
    void OnStart() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    engine::Ref<engine::SceneObject> ArrowAnim;
    std::vector<ArrowAngleReward> m_Rewards;
    engine::Ref<engine::Text> sample_RewardValueText;
    float m_RewardValueTextOffset = 0;
    engine::Ref<engine::Button> m_claimRewardButton;
    bool rewardClaimed = false;
    std::vector<engine::Ref<engine::SceneObject>> allRewardValueTexts;
};
