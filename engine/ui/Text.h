#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

#include <string>

namespace engine {

// A text label.
class Text : public Component {
public:
    enum class Anchor {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };
    std::string text;
    Color color = Color::black();
    int fontSize = 14; // pixels, 1 to kMaxFontSize (a portrait screen is 960 high)
    static constexpr int kMaxFontSize = 500;
    Anchor alignment = Anchor::UpperLeft; // where the lines sit in the rectangle

    void VisitFields(FieldVisitor& v) override;
};

template <> struct EnumNames<Text::Anchor> {
    static constexpr std::string_view names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                 "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                 "LowerLeft",  "LowerCenter",  "LowerRight"};
};

} // namespace engine
