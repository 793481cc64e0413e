/*
 * Holds a single reward amount and exposes it for serialization.
 */
#pragma once

#include "engine/core/Fields.h"

struct Reward {
    int RewardValue = 0;

    void VisitFields(engine::FieldVisitor& v) { v.Field("RewardValue", RewardValue); }
};
