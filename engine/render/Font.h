#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::render {

// A TrueType font baked once into an 8-bit atlas (Latin, Latin-1, punctuation, Greek and
// Cyrillic); text of any size is drawn from it scaled.
class Font {
public:
    struct Quad {
        float x0, y0, x1, y1; // in pixels of the requested size, y down from the baseline
        float u0, v0, u1, v1;
    };

    // False with a message naming the file when it cannot be read or baked.
    bool Load(const std::string& path, std::string& error);

    // Glyph quads of one line at this pixel size, starting at the pen position (0, 0).
    std::vector<Quad> Layout(std::string_view line, float size) const;
    // The same into out (cleared first), whose room is kept from line to line.
    void Layout(std::string_view line, float size, std::vector<Quad>& out) const;
    float Width(std::string_view line, float size) const;
    // Distance from the baseline to the top of capitals and the line height, at this size.
    float Ascent(float size) const { return ascent_ * size / kBakeSize; }
    float LineHeight(float size) const { return lineHeight_ * size / kBakeSize; }

    int atlasWidth() const { return kAtlas; }
    int atlasHeight() const { return kAtlas; }
    const std::vector<std::uint8_t>& atlas() const { return atlas_; }

    static constexpr float kBakeSize = 48;
    static constexpr int kAtlas = 1024;
    // The atlas's last rows are white, so flat shapes draw from the same texture as text.
    static constexpr int kWhiteRows = 4;
    static constexpr float kWhiteU = 0.5f, kWhiteV = (kAtlas - kWhiteRows / 2.0f) / kAtlas;

private:
    struct Range {
        std::uint32_t first, count;
        std::size_t offset; // into glyphs_
    };
    struct Glyph {
        unsigned short x0, y0, x1, y1;
        float xoff, yoff, xadvance, xoff2, yoff2;
    };
    const Glyph* Find(std::uint32_t codepoint) const;

    std::vector<std::uint8_t> atlas_;
    std::vector<Range> ranges_;
    std::vector<Glyph> glyphs_;
    float ascent_ = 0, lineHeight_ = 0;
};

// DejaVu Sans as fonts-dejavu-core installs it.
std::string DefaultFontPath();

// The next code point of UTF-8 text; malformed bytes read as U+FFFD one byte at a time.
std::uint32_t NextCodePoint(std::string_view text, std::size_t& i);

} // namespace engine::render
