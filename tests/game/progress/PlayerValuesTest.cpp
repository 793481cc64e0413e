#include "engine/core/Log.h"
#include "game/progress/PlayerSkillUpgradeData.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerValuesTest, MinMaxValueSetClampsAndReadResetsOutOfRangeToMinimum) {
    struct Case {
        float min, max, set, expected;
    };
    for (auto c :
         {Case{3, 6, 9, 6}, Case{3, 6, 1, 3}, Case{3, 6, 4.5f, 4.5f}, Case{3, 6, 6, 6}, Case{3, 6, 3, 3}}) {
        MinMaxValue v(c.min, c.max);
        v.SetValue(c.set);
        EXPECT_EQ(v.Value(), c.expected) << c.set;
    }
    MinMaxValue fresh(3, 6); // cache 0 before any load
    EXPECT_EQ(fresh.Value(), 3);
}

// Sets the authored bounds the way the asset loader does, through the field list.
struct BoundsWriter : engine::PartialFieldVisitor {
    using PartialFieldVisitor::Visit;
    float min, max;
    BoundsWriter(float lo, float hi) : min(lo), max(hi) {}
    void Visit(std::string_view name, float& v) override { v = name == "minValue" ? min : max; }
};

TEST(PlayerValuesTest, MinMaxValueCacheAboveLoweredBoundReadsAsMinimum) {
    MinMaxValue v(3, 10);
    v.SetValue(5);
    BoundsWriter lowered(3, 4);
    v.VisitFields(lowered); // the bounds change under a cache of 5
    EXPECT_EQ(v.Value(), 3);
    BoundsWriter widened(3, 10);
    v.VisitFields(widened);
    EXPECT_EQ(v.Value(), 3); // the read reset the cache itself
}

TEST(PlayerValuesTest, SkillUpgradeDataBlendsBetweenBoundsByClampedCurveAndLogsOnce) {
    struct Case {
        float curveValue, expected;
        const char* line;
    };
    for (auto c : {Case{0.5f, 3, "segmentInCurve: 0.5 value in crve: 0.5"},
                   Case{1.3f, 4, "segmentInCurve: 0.5 value in crve: 1.3"},
                   Case{-0.2f, 2, "segmentInCurve: 0.5 value in crve: -0.2"}}) {
        PlayerSkillUpgradeData data;
        data.SetCurve(engine::Curve::Constant(0, 1, c.curveValue));
        MinMaxValue range(2, 4);
        range.SetValue(3.9f); // the current value plays no part
        engine::LogCapture log;
        EXPECT_FLOAT_EQ(data.GetSkillUpgradeValue(0.5f, range), c.expected);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].text, c.line);
    }
}

} // namespace
