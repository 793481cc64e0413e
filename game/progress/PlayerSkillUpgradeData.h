#pragma once

#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "game/progress/MinMaxValue.h"

// The upgrade rules: the curve from purchase progress to value progress, the cost growth and
// the chance that the upgrade panel shows.
class PlayerSkillUpgradeData {
public:
    float UpgradeCostMultiplier = 1;
    float UpgradePanalShowChance = 1;

    // A blend between the skill's bounds by the curve's value at segmentInCurve, clamped to 0..1.
    float GetSkillUpgradeValue(float segmentInCurve, const MinMaxValue& skill) const;

    void SetCurve(engine::Curve c) { skillUpgradeCurve = std::move(c); }
    void VisitFields(engine::FieldVisitor& v) {
        v.Field("skillUpgradeCurve", skillUpgradeCurve);
        v.Field("UpgradeCostMultiplier", UpgradeCostMultiplier);
        v.Field("UpgradePanalShowChance", UpgradePanalShowChance);
    }

private:
    engine::Curve skillUpgradeCurve;
};
