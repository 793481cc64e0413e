/*
 * Passes the widgets' fields to a visitor and repairs values that come back out of range. Slider
 * also keeps its value between its limits whenever one of them changes.
 */
#include "engine/core/Fields.h"
#include "engine/core/MathUtil.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace engine {

void Image::VisitFields(FieldVisitor& v) {
    v.Field("sprite", sprite);
    v.Field("color", color);
    v.Field("fillMethod", fillMethod);
    v.Field("slice", slice);
    if (!(slice >= 0 && slice <= 4096)) slice = 0; // a bad border draws the sprite stretched
    v.Field("fillAmount", fillAmount_);
    fillAmount_ = math::Clamp01(fillAmount_);
}

void RawImage::VisitFields(FieldVisitor& v) {
    v.Field("texture", texture);
    v.Field("color", color);
}

void Text::VisitFields(FieldVisitor& v) {
    v.Field("text", text);
    v.Field("color", color);
    v.Range("fontSize", fontSize, 1, kMaxFontSize);
    v.Field("alignment", alignment);
}

void Slider::SetMinValue(float v) {
    min_ = v;
    // The limit set last wins and drags the other along: with range 0 to 10 and value 4, a minimum
    // of 20 makes all three 20.
    if (max_ < min_) max_ = min_;
    SetValue(value_);
}

void Slider::SetMaxValue(float v) {
    max_ = v;
    if (min_ > max_) min_ = max_;
    SetValue(value_);
}

void Slider::SetValue(float v) {
    value_ = math::Clamp(v, min_, max_);
}

float Slider::normalizedValue() const {
    // An empty range reads as 0 instead of dividing by zero.
    return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f;
}

void Slider::VisitFields(FieldVisitor& v) {
    v.Field("minValue", min_);
    v.Field("maxValue", max_);
    v.Field("value", value_);
    // The limits are put in order first, because the clamp needs them so.
    if (max_ < min_) max_ = min_;
    value_ = math::Clamp(value_, min_, max_);
}

} // namespace engine
