#pragma once

#include <cstdint>
#include <span>
#include <string>

struct stbtt_fontinfo;

namespace engine::render {

// stb_truetype reads a font wherever its tables point, without a single bounds check. These
// make sure a font file is sound before it does: the table directory and every table inside the
// file, glyph locations inside the glyph table, every outline (and each compound's parts, with
// no cycle) inside its glyph, the metrics long enough for every glyph. False with why.
bool CheckFontTables(std::span<const unsigned char> ttf, std::string& why);

struct CodeRange {
    std::uint32_t first, count;
};

// After CheckFontTables and stbtt_InitFont: the character map stb chose lies inside its table
// and maps each code point of the ranges to a glyph the font has.
bool CheckFontCharacters(const stbtt_fontinfo& info, std::span<const unsigned char> ttf,
                         std::span<const CodeRange> ranges, std::string& why);

} // namespace engine::render
