/*
 * Turns a point on the upgrade curve into a value between a skill's bounds.
 */
#include "game/progress/PlayerSkillUpgradeData.h"

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Text.h"

float PlayerSkillUpgradeData::GetSkillUpgradeValue(float segmentInCurve, const MinMaxValue& skill) const {
    float c = skillUpgradeCurve.Evaluate(segmentInCurve);
    engine::Log::Info("segmentInCurve: " + engine::text::FromFloat(segmentInCurve) +
                      " value in crve: " + engine::text::FromFloat(c));
    c = engine::math::Clamp01(c);
    // With bounds 2 and 6, a curve value of 0.25 gives 2 + 4 * 0.25 = 3.
    return skill.MinValue() + (skill.MaxValue() - skill.MinValue()) * c;
}
