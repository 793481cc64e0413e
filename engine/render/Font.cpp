/*
 * Turns a TrueType file into one 1024 by 1024 single-channel atlas and lays lines of text out as
 * quads over it. Load reads the file, has the FontCheck functions vet it before stb renders
 * glyphs, and fills the atlas, the glyph records and the code point ranges that index them. Layout
 * and Width then walk UTF-8 text through NextCodePoint and Find, scaling the 48 pixel records to
 * the size asked for. Before any Load they find no glyph and give no quads and zero width.
 */
#include "engine/render/Font.h"
#include "engine/render/FontCheck.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace engine::render {

std::string DefaultFontPath() {
    return DECOY_FONT_PATH;
}

// Needs i < s.size(). The lead byte's top bits give the number of continuation bytes, and i moves
// past them only when all are present and well formed; otherwise it moves one byte, so the
// caller's loop makes progress on bad input. E2 82 AC: extra is 2, the lead keeps 2, then 2 << 6 |
// 2 = 0x82 and 0x82 << 6 | 0x2C = 0x20AC.
std::uint32_t NextCodePoint(std::string_view s, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int extra = (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    std::uint32_t cp = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

bool Font::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot read the font file";
        return false;
    }
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static constexpr CodeRange kWanted[] = {{0x20, 0x5F},  {0xA0, 0x60},   {0x100, 0x80}, {0x370, 0x90},
                                            {0x400, 0x60}, {0x2010, 0x20}, {0xFFFD, 1}};
    stbtt_fontinfo info;
    std::string why;
    bool sound = CheckFontTables(ttf, why);
    if (sound && !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        sound = false;
        why = "not a TrueType font";
    }
    if (!sound || !CheckFontCharacters(info, ttf, kWanted, why)) {
        error = path + ": " + why;
        return false;
    }
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    ascent_ = static_cast<float>(asc) * scale;
    lineHeight_ = static_cast<float>(asc - desc + gap) * scale;

    atlas_.assign(static_cast<std::size_t>(kAtlas) * kAtlas, 0);
    std::vector<stbtt_packedchar> packed;
    std::vector<stbtt_pack_range> ranges;
    std::size_t total = 0;
    for (auto [first, count] : kWanted) {
        // Offsets pile up in table order: 0, then 95, then 191, for 592 glyphs in all. Find
        // depends on the packed records keeping this order.
        ranges_.push_back({first, count, total});
        total += count;
    }
    // Sized before any pointer into it is taken below; growing it later would leave
    // chardata_for_range dangling.
    packed.resize(total);
    for (auto& r : ranges_) {
        stbtt_pack_range pr{};
        pr.font_size = kBakeSize;
        pr.first_unicode_codepoint_in_range = static_cast<int>(r.first);
        pr.num_chars = static_cast<int>(r.count);
        pr.chardata_for_range = packed.data() + r.offset;
        ranges.push_back(pr);
    }
    stbtt_pack_context pc;
    // The packer is told of 1020 rows only, so no glyph lands in the four kept white; one texel of
    // padding parts neighbours under linear filtering.
    if (!stbtt_PackBegin(&pc, atlas_.data(), kAtlas, kAtlas - kWhiteRows, kAtlas, 1, nullptr)) {
        error = path + ": cannot bake the font";
        return false;
    }
    stbtt_PackSetOversampling(&pc, 1, 1);
    // Characters the font lacks come out empty; that is not an error, but a glyph with no room
    // is. One range a call: stb copies an empty character's place from the font's missing-glyph
    // box by its index in an earlier range, but reads it from the current one (past the end, for
    // our last range).
    bool fitted = true;
    for (stbtt_pack_range& range : ranges)
        fitted = stbtt_PackFontRanges(&pc, ttf.data(), 0, &range, 1) != 0 && fitted;
    stbtt_PackEnd(&pc);
    if (!fitted) {
        error = path + ": cannot bake the font (its glyphs do not fit the atlas)";
        return false;
    }
    std::fill(atlas_.end() - static_cast<std::ptrdiff_t>(kAtlas) * kWhiteRows, atlas_.end(), 255);
    glyphs_.clear();
    for (auto& p : packed)
        glyphs_.push_back({p.x0, p.y0, p.x1, p.y1, p.xoff, p.yoff, p.xadvance, p.xoff2, p.yoff2});
    return true;
}

const Font::Glyph* Font::Find(std::uint32_t cp) const {
    for (auto& r : ranges_)
        if (cp >= r.first && cp < r.first + r.count) return &glyphs_[r.offset + (cp - r.first)];
    return nullptr;
}

std::vector<Font::Quad> Font::Layout(std::string_view line, float size) const {
    std::vector<Quad> out;
    Layout(line, size, out);
    return out;
}

void Font::Layout(std::string_view line, float size, std::vector<Quad>& out) const {
    out.clear();
    const float k = size / kBakeSize;
    const float inv = 1.0f / kAtlas;
    float pen = 0;
    for (std::size_t i = 0; i < line.size();) {
        const Glyph* g = Find(NextCodePoint(line, i));
        // Outside the baked ranges U+FFFD stands in. A space has an empty box: no quad, but the
        // pen still moves.
        if (!g) g = Find(0xFFFD);
        if (!g) continue;
        if (g->x1 > g->x0)
            out.push_back({pen + g->xoff * k, g->yoff * k, pen + g->xoff2 * k, g->yoff2 * k, g->x0 * inv,
                           g->y0 * inv, g->x1 * inv, g->y1 * inv});
        pen += g->xadvance * k;
    }
}

float Font::Width(std::string_view line, float size) const {
    float w = 0;
    for (std::size_t i = 0; i < line.size();) {
        const Glyph* g = Find(NextCodePoint(line, i));
        if (!g) g = Find(0xFFFD);
        if (g) w += g->xadvance;
    }
    return w * size / kBakeSize;
}

} // namespace engine::render
