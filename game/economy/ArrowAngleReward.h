#pragma once

#include "engine/core/Fields.h"

// One segment of the reward wheel: the coins paid while the arrow stands between the bounds,
// both inclusive, in degrees.
struct ArrowAngleReward {
    int RewardValue = 0;
    int angleFrom = 0;
    int angleTo = 0;

    void VisitFields(engine::FieldVisitor& v) {
        v.Field("RewardValue", RewardValue);
        v.Field("angleFrom", angleFrom);
        v.Field("angleTo", angleTo);
    }
};
