#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/MathUtil.h"

#include <string>

namespace engine {

// A sprite drawn in its rectangle; fillAmount shows that share of it (radial or bar fills).
class Image : public Component {
public:
    std::string sprite;
    Color color = Color::white();

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float v) { fillAmount_ = math::Clamp01(v); }

    void VisitFields(FieldVisitor& v) override;

private:
    float fillAmount_ = 1;
};

} // namespace engine
