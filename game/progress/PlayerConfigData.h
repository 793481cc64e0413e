#pragma once

#include "game/progress/MinMaxValue.h"

// The player's three bounded values; the current values live in the preference store.
class PlayerConfigData {
public:
    MinMaxValue moveSpeed;
    MinMaxValue shapeShiftedDuration;
    MinMaxValue weaponDamageMultiply;

    void LoadData();
    void SaveData();

    void VisitFields(engine::FieldVisitor& v) {
        v.Field("moveSpeed", moveSpeed);
        v.Field("shapeShiftedDuration", shapeShiftedDuration);
        v.Field("weaponDamageMultiply", weaponDamageMultiply);
    }
};
