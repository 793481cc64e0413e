/*
 * Swings an arrow over a row of angle segments and pays the one it is stopped on. Each activation
 * clears the claimed flag and starts the swing; the claim button leads to StopWheel, which pauses
 * the arrow, looks its angle up in m_Rewards and adds the coins. The angles used for that lookup
 * are written by DefineRewardSegments, which also builds the labels.
 */
#include "game/economy/RewardWheel.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrencyManager.h"

#include <cstdlib>

namespace {
// Identifies the click listener the wheel adds to its claim button.
char kClaimTag;
} // namespace

void RewardWheel::OnStart() {
    // The listener stays for the wheel's life; the button may outlive the wheel.
    engine::Ref<RewardWheel> self(this);
    // Added at start rather than at activation, so showing the wheel again does not add a second
    // listener.
    if (m_claimRewardButton)
        m_claimRewardButton->onClick.AddListener(this, &kClaimTag, [self] {
            if (self) self->StopWheel();
        });
}

void RewardWheel::OnActivate() {
    rewardClaimed = false;
    if (m_claimRewardButton) m_claimRewardButton->interactable = true;
    SpinWheel();
}

void RewardWheel::OnDeactivate() {
    if (ArrowAnim) engine::Tweens::Kill(ArrowAnim->transform(), false);
}

void RewardWheel::SpinWheel() {
    engine::Log::Info("Spinning");
    if (!ArrowAnim) return;
    engine::Transform& arrow = ArrowAnim->transform();
    // SpinWheel can also be called while the arrow is swinging; the old tween goes first so that
    // two do not turn the same arrow.
    engine::Tweens::Kill(arrow, false);
    engine::Tweens::LocalRotate(arrow, engine::Vector3(0, 0, 180), 0.8f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void RewardWheel::StopWheel() {
    if (rewardClaimed) return;
    // Set before paying, so a second click or a bound callback returns above until the next
    // activation clears it.
    rewardClaimed = true;
    // The arrow must stand still before its angle is read, so that the segment paid is the one the
    // player sees.
    if (ArrowAnim) engine::Tweens::Pause(ArrowAnim->transform());
    int r = GetReward();
    engine::Log::Info("Reward: " + std::to_string(r));
    CurrencyManager::AddCoins(GetReward());
    if (m_claimRewardButton) m_claimRewardButton->interactable = false;
}

int RewardWheel::GetReward() {
    if (!ArrowAnim) return 0;
    float z = ArrowAnim->transform().localEulerAngles().z;
    // Both ends count as inside and the first match wins: with segments 0 to 46 and 46 to 92, an
    // angle of exactly 46 pays the first. An angle in no segment pays 0.
    for (const ArrowAngleReward& seg : m_Rewards)
        if (static_cast<float>(seg.angleFrom) <= z && z <= static_cast<float>(seg.angleTo))
            return seg.RewardValue;
    return 0;
}

void RewardWheel::DefineRewardSegments() {
    if (!sample_RewardValueText) {
        engine::Log::Error("RewardWheel on '" + sceneObject().name() +
                           "': sample_RewardValueText is not set");
        return;
    }
    engine::SceneObject& sample = sample_RewardValueText->sceneObject();
    sample.SetActive(true);
    engine::SceneObject* parent = sample.parent();
    sample_RewardValueText->text = "";

    allRewardValueTexts.clear();
    // Everything beside the sample under its parent is taken for an old label and destroyed, so
    // nothing else should be placed there. The children are gathered first so that none is
    // destroyed while the list is being walked.
    if (parent)
        for (auto& child : parent->children())
            if (child.get() != &sample) allRewardValueTexts.emplace_back(child.get());
    for (auto& label : allRewardValueTexts)
        if (label) engine::DestroyAtOnce(label.get());

    int n = static_cast<int>(m_Rewards.size());
    // Integer division drops the remainder, and the extra degree makes up for it so the segments
    // reach past 180: four segments get 46 degrees each and end at 184. No segments give step 0,
    // avoiding a division by zero.
    int step = n > 0 ? 180 / n + 1 : 0;
    for (int i = 0; i < n; ++i) {
        ArrowAngleReward& seg = m_Rewards[i];
        seg.angleFrom = i * step;
        seg.angleTo = (i + 1) * step;

        engine::SceneObject* copy = engine::Spawn(sample, parent);
        copy->GetComponent<engine::Text>()->text = std::to_string(seg.RewardValue);
        engine::Transform& t = copy->transform();
        t.SetLocalPosition(engine::Vector3::zero());
        // For the segment 46 to 92 this is 46 + 46 / 2 = 69.
        int middle = seg.angleFrom + std::abs(seg.angleFrom - seg.angleTo) / 2;
        t.SetRotation(engine::Quaternion::Euler(0, 0, static_cast<float>(middle)));
        // The rotation has to be set before this, since up() gives the direction in which the
        // label is pushed out from the centre.
        t.SetLocalPosition(t.localPosition() + t.up() * m_RewardValueTextOffset);
        engine::Vector3 centre = parent ? parent->transform().position() : engine::Vector3::zero();
        t.SetUp((t.position() - centre).normalized());
    }
    sample.SetActive(false);
}

void RewardWheel::VisitFields(engine::FieldVisitor& v) {
    v.Field("ArrowAnim", ArrowAnim);
    v.List("m_Rewards", m_Rewards, kMaxSegments);
    v.Field("sample_RewardValueText", sample_RewardValueText);
    v.Field("m_RewardValueTextOffset", m_RewardValueTextOffset);
    v.Field("m_claimRewardButton", m_claimRewardButton);
}
