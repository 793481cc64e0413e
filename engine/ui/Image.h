#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/MathUtil.h"

#include <string>

namespace engine {

// A sprite drawn in its rectangle; fillAmount shows that share of it (radial or bar fills).
class Image : public Component {
public:
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    std::string sprite;
    Color color = Color::white();
    FillMethod fillMethod = FillMethod::Horizontal;
    // Nine-slice drawing: the sprite's border in its pixels, drawn one unit a pixel while the
    // middle stretches (rounded panels); 0 stretches the whole sprite.
    float slice = 0;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float v) { fillAmount_ = math::Clamp01(v); }

    void VisitFields(FieldVisitor& v) override;

private:
    float fillAmount_ = 1;
};

template <> struct EnumNames<Image::FillMethod> {
    static constexpr std::string_view names[] = {"Horizontal", "Vertical", "Radial360"};
};

} // namespace engine
