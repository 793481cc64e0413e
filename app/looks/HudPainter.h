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

    // Text is never smaller than this (about 2.7 mm on a phone's 1080 units across 65 mm).
    static constexpr float kMinText = 44;
};

// Words laid into lines no wider than `width` at `size` (a word longer than a line stands alone).
std::vector<std::string> WrapWords(const engine::render::Font& font, const std::string& text, float size,
                                   float width);

} // namespace app::looks
