#pragma once

#include "game/looks/Feedback.h"

#include <string_view>
#include <vector>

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
    void Draw(const HudState& s, engine::render::GlRenderer& gl, float width, float height);

    // Where the bar's first row starts from the left, in screen units (further in when the
    // platform puts a button of its own in the corner).
    float rowLeft = 30;

    // Text is never smaller than this (about 2.7 mm on a phone's 1080 units across 65 mm).
    static constexpr float kMinText = 44;

private:
    std::vector<std::string_view> lines_; // a wrapped text's, its room kept from frame to frame
};

// Words (apart by spaces) laid into lines no wider than `width` at `size`, a word longer than a
// line standing alone; into lines (emptied first), views into text.
void WrapWords(const engine::render::Font& font, std::string_view text, float size, float width,
               std::vector<std::string_view>& lines);

} // namespace app::looks
