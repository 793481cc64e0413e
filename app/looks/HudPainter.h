#pragma once

#include "app/looks/Feedback.h"

namespace engine::render {
class Font;
class GlRenderer;
} // namespace engine::render

namespace app::looks {

// Draws a HudState over the picture, in the UI's screen units: the goal and indicators in the
// top bar, the alarm banner with its pulsing edge, the arrow to the next objective, marks over
// guards, the capture warning, and the verdict after a lesson.
class HudPainter {
public:
    void Draw(const HudState& s, engine::render::GlRenderer& gl, float width, float height) const;

    // Where the bar's first row starts from the left, in screen units (further in when the
    // platform puts a button of its own in the corner).
    float rowLeft = 30;

    // Text is never smaller than this (about 2.7 mm on a phone's 1080 units across 65 mm).
    static constexpr float kMinText = 44;
};

// Words laid into lines no wider than `width` at `size` (a word longer than a line stands alone).
std::vector<std::string> WrapWords(const engine::render::Font& font, const std::string& text, float size,
                                   float width);

} // namespace app::looks
