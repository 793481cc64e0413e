#pragma once

#include "engine/render/Font.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine::render {

// Lines of text laid out in a rectangle by the text's alignment (0-8: rows top, middle, bottom
// of columns left, centre, right), each as its pen position (left, baseline).
struct TextPlacement {
    float x, baseline;
    std::string line;
};

// Calls place(x, baseline, line) for each line, the line a view into text; nothing allocated,
// as the picture lays out its text every frame.
template <class F>
void ForEachPlacedLine(const Font& font, std::string_view text, float size, int alignment, float x, float y,
                       float w, float h, F&& place) {
    // Lines as getline reads them: a last newline ends the last line; no text is one empty line.
    auto next = [&](std::size_t& at, std::string_view& line) {
        if (at >= text.size()) return false;
        const std::size_t end = std::min(text.find('\n', at), text.size());
        line = text.substr(at, end - at);
        at = end + 1;
        return true;
    };
    std::size_t count = 0;
    std::string_view line;
    for (std::size_t at = 0; next(at, line);)
        ++count;
    const float lh = font.LineHeight(size), ascent = font.Ascent(size);
    const float block = lh * static_cast<float>(std::max<std::size_t>(count, 1));
    const int row = alignment / 3, column = alignment % 3;
    const float top = row == 0 ? y + h : row == 1 ? y + h / 2 + block / 2 : y + block;
    auto one = [&](std::string_view l, std::size_t i) {
        const float lw = font.Width(l, size);
        const float lx = column == 0 ? x : column == 1 ? x + (w - lw) / 2 : x + w - lw;
        place(lx, top - lh * static_cast<float>(i) - ascent, l);
    };
    if (count == 0) one({}, 0);
    std::size_t i = 0;
    for (std::size_t at = 0; next(at, line); ++i)
        one(line, i);
}

// The same as a list (tests, callers that keep the lines).
inline std::vector<TextPlacement> PlaceText(const Font& font, std::string_view text, float size,
                                            int alignment, float x, float y, float w, float h) {
    std::vector<TextPlacement> out;
    ForEachPlacedLine(font, text, size, alignment, x, y, w, h,
                      [&](float lx, float baseline, std::string_view l) {
                          out.push_back({lx, baseline, std::string(l)});
                      });
    return out;
}

} // namespace engine::render
