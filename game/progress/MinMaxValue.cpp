/*
 * Keeps a float within its bounds: with bounds 2 and 5, the initial 0 reads as 2 and setting 9
 * stores 5.
 */
#include "game/progress/MinMaxValue.h"

float MinMaxValue::Value() {
    if (valueCache < minValue || valueCache > maxValue) {
        valueCache = minValue;
        return minValue;
    }
    return valueCache;
}

void MinMaxValue::SetValue(float v) {
    if (v < minValue) {
        valueCache = minValue;
    } else if (v > maxValue) {
        valueCache = maxValue;
    } else {
        valueCache = v;
    }
}
