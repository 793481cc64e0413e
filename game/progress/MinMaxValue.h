#pragma once

#include "engine/core/Fields.h"

// A float with authored bounds and a current value that is not saved with the asset.
// Setting clamps; reading an out-of-range value resets it to the minimum.
class MinMaxValue {
public:
    MinMaxValue() = default;
    MinMaxValue(float min, float max) : minValue(min), maxValue(max) {}

    float Value();
    void SetValue(float v);
    float MinValue() const { return minValue; }
    float MaxValue() const { return maxValue; }

    void VisitFields(engine::FieldVisitor& v) {
        v.Field("minValue", minValue);
        v.Field("maxValue", maxValue);
    }

private:
    float minValue = 0;
    float maxValue = 0;
    float valueCache = 0;
};
