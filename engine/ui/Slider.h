#pragma once

#include "engine/core/Component.h"

namespace engine {

// A bar showing a value between a minimum and a maximum; the value is kept within them.
class Slider : public Component {
public:
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    float value() const { return value_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetValue(float v);
    // The value's place between the bounds, 0 to 1.
    float normalizedValue() const;

    void VisitFields(FieldVisitor& v) override;

private:
    float min_ = 0, max_ = 1, value_ = 0;
};

} // namespace engine
