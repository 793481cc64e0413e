/*
 * Walks the raw bytes of a TrueType file to test the offsets, counts and nesting that stb_truetype
 * follows without testing. CheckFontTables goes from the outside in: directory, table sizes, glyph
 * locations, then outlines, so that a step reads within bounds an earlier one has set.
 * CheckFontCharacters runs after stbtt_InitFont, because it needs the character map stb picked,
 * and relies on the directory being proven already. The first problem found ends the check, with
 * its reason in why.
 */
#include "engine/render/FontCheck.h"

#include <stb_truetype.h>

#include <cstring>
#include <map>
#include <vector>

namespace engine::render {

namespace {

constexpr std::size_t kMaxFontBytes = 32u << 20;
constexpr int kMaxCompoundDepth = 16;
constexpr const char* kPastEnd = "runs past its end";

struct Table {
    std::uint32_t offset = 0, length = 0;
};

// Big-endian reads at absolute file offsets. U8, U16 and U32 test nothing themselves, so a caller
// must have proven the bytes first. Has subtracts rather than adds, so a huge offset cannot wrap
// round: in 100 bytes, Has(96, 8) compares 8 with the 4 left and is false.
struct Reader {
    std::span<const unsigned char> d;
    bool Has(std::uint64_t at, std::uint64_t n) const { return at <= d.size() && n <= d.size() - at; }
    std::uint32_t U8(std::uint64_t at) const { return d[at]; }
    std::uint32_t U16(std::uint64_t at) const { return std::uint32_t{d[at]} << 8 | d[at + 1]; }
    std::uint32_t U32(std::uint64_t at) const { return U16(at) << 16 | U16(at + 2); }
};

bool Fail(std::string& why, std::string text) {
    why = std::move(text);
    return false;
}

struct Font {
    Reader r;
    std::map<std::string, Table> tables;
    // From 'maxp' and 'head'; Glyph needs locaFormat set and OutlineFits needs both. locaFormat 0
    // means 16-bit 'loca' entries, 1 means 32-bit ones.
    std::uint32_t numGlyphs = 0, locaFormat = 0;

    Table Get(const char* tag) const {
        auto it = tables.find(tag);
        return it == tables.end() ? Table{} : it->second;
    }

    // Where glyph g's outline lies in the file, as stb finds it; empty glyphs give begin == end.
    std::pair<std::uint64_t, std::uint64_t> Glyph(std::uint32_t g) const {
        const Table loca = Get("loca"), glyf = Get("glyf");
        // Entry g + 1 ends glyph g, which is why 'loca' must hold numGlyphs + 1 entries. The short
        // format stores halved offsets: an entry of 50 means byte 100 of 'glyf'.
        const std::uint64_t a =
            locaFormat ? r.U32(loca.offset + 4ull * g) : 2ull * r.U16(loca.offset + 2ull * g);
        const std::uint64_t b =
            locaFormat ? r.U32(loca.offset + 4ull * (g + 1)) : 2ull * r.U16(loca.offset + 2ull * (g + 1));
        return {glyf.offset + a, glyf.offset + b};
    }

    // What is wrong with a simple outline, or nothing: its contour ends must rise, and its flags
    // and coordinates fit in the glyph.
    const char* SimpleProblem(std::uint64_t at, std::uint64_t end, std::uint32_t contours) const {
        // Past the 10-byte header come the contour ends, two bytes each, then a two-byte
        // instruction length; all must fit before any is read.
        std::uint64_t p = at + 10;
        if (!r.Has(p, 2ull * contours + 2) || p + 2ull * contours + 2 > end) return kPastEnd;
        std::int64_t last = -1;
        std::vector<std::uint32_t> ends;
        for (std::uint32_t c = 0; c < contours; ++c) {
            const std::int64_t e = r.U16(p + 2ull * c);
            if (e <= last) return "has contour ends out of order";
            last = e;
            ends.push_back(static_cast<std::uint32_t>(e));
        }
        const std::uint64_t points = static_cast<std::uint64_t>(last) + 1;
        p += 2ull * contours;
        // May step beyond end when the instruction length is wrong; the flag loop or the final
        // comparison catches that before a read.
        p += 2 + r.U16(p);
        std::vector<std::uint32_t> flags;
        flags.reserve(points);
        while (flags.size() < points) {
            if (p >= end) return kPastEnd;
            const std::uint32_t f = r.U8(p++);
            std::uint32_t repeat = 0;
            if (f & 8) {
                if (p >= end) return kPastEnd;
                repeat = r.U8(p++);
            }
            // One flag byte with bit 8 and a count of 3 covers four points; repeats beyond the
            // last point are dropped.
            for (std::uint32_t k = 0; k <= repeat && flags.size() < points; ++k)
                flags.push_back(f);
        }
        // stb starts a contour that begins off the curve from its second point: a contour of one
        // such point has none (and the glyph's last one reads past its points).
        for (std::size_t c = 0; c < ends.size(); ++c) {
            const std::uint32_t start = c == 0 ? 0 : ends[c - 1] + 1;
            if (start == ends[c] && !(flags[start] & 1)) return "has a contour of one point off the curve";
        }
        // Only the sizes matter here: x takes one byte with bit 2, none with bit 16 alone, else
        // two. The next loop does the same for y with bits 4 and 32.
        for (std::uint32_t f : flags)
            p += (f & 2) ? 1 : (f & 16) ? 0 : 2;
        for (std::uint32_t f : flags)
            p += (f & 4) ? 1 : (f & 32) ? 0 : 2;
        return p <= end ? nullptr : kPastEnd;
    }

    // Glyph g and, for a compound, its parts: inside the file, with no part leading back to g.
    bool OutlineFits(std::uint32_t g, std::vector<int>& state, int depth, std::string& why) const {
        if (g >= numGlyphs)
            return Fail(why, "a compound glyph names glyph " + std::to_string(g) + ", past the last");
        // state is 0 for unseen, 1 for being walked and 2 for passed. Meeting a 1 means the walk
        // came back to a glyph it is still inside, a cycle; a 2 saves walking shared parts again.
        if (state[g] == 2) return true;
        if (state[g] == 1 || depth > kMaxCompoundDepth)
            return Fail(why, "compound glyph " + std::to_string(g) + " contains itself or nests too deep");
        state[g] = 1;
        const auto [at, end] = Glyph(g);
        if (at < end) {
            if (end - at < 10) return Fail(why, "glyph " + std::to_string(g) + " is shorter than its header");
            // Its box sizes the glyph's place in the atlas; an inverted one is a negative size there.
            const std::uint64_t box = at + 2;
            auto coordinate = [&](std::uint64_t k) { return static_cast<std::int16_t>(r.U16(box + 2 * k)); };
            if (coordinate(0) > coordinate(2) || coordinate(1) > coordinate(3))
                return Fail(why, "glyph " + std::to_string(g) + "'s box is inverted");
            const auto contours = static_cast<std::int16_t>(r.U16(at));
            if (contours >= 0) {
                if (const char* problem = SimpleProblem(at, end, static_cast<std::uint32_t>(contours)))
                    return Fail(why, "glyph " + std::to_string(g) + " " + problem);
            } else {
                std::uint64_t p = at + 10;
                for (bool more = true; more;) {
                    if (p + 4 > end)
                        return Fail(why, "compound glyph " + std::to_string(g) + " runs past its end");
                    const std::uint32_t flags = r.U16(p), part = r.U16(p + 2);
                    // stb places parts by offsets only; matching points stops it on an assert.
                    if (!(flags & 2))
                        return Fail(why, "compound glyph " + std::to_string(g) +
                                             " places a part by matching points");
                    // Part record size: flags and index, then two offsets as words or bytes, then
                    // a scale of none, one, two or four values. Flags 0x23 give 4 + 4 + 0 = 8
                    // bytes, with another part to follow. Each record moves p on by at least 6, so
                    // the loop ends.
                    p += 4 + ((flags & 1) ? 4 : 2) +
                         ((flags & 8)      ? 2
                          : (flags & 0x40) ? 4
                          : (flags & 0x80) ? 8
                                           : 0);
                    if (p > end)
                        return Fail(why, "compound glyph " + std::to_string(g) + " runs past its end");
                    if (!OutlineFits(part, state, depth + 1, why)) return false;
                    more = (flags & 0x20) != 0;
                }
            }
        }
        state[g] = 2;
        return true;
    }
};

} // namespace

bool CheckFontTables(std::span<const unsigned char> ttf, std::string& why) {
    Font f{Reader{ttf}, {}, 0, 0};
    const Reader& r = f.r;
    // stbtt_GetFontOffsetForIndex may read the first 16 bytes of a font collection, so the lower
    // limit is tested before that call.
    if (ttf.size() < 16 || ttf.size() > kMaxFontBytes)
        return Fail(why, "not a TrueType font (its size is out of range)");
    const int start = stbtt_GetFontOffsetForIndex(ttf.data(), 0);
    if (start < 0 || !r.Has(static_cast<std::uint64_t>(start), 12))
        return Fail(why, "not a TrueType font (no font at its start)");
    const std::uint64_t dir = static_cast<std::uint64_t>(start);
    const std::uint32_t numTables = r.U16(dir + 4);
    if (!r.Has(dir + 12, 16ull * numTables))
        return Fail(why, "its table directory runs past the end of the file");
    for (std::uint32_t i = 0; i < numTables; ++i) {
        const std::uint64_t rec = dir + 12 + 16ull * i;
        const Table t{r.U32(rec + 8), r.U32(rec + 12)};
        const std::string tag(reinterpret_cast<const char*>(ttf.data() + rec), 4);
        if (!r.Has(t.offset, t.length))
            return Fail(why, "its '" + tag + "' table runs past the end of the file");
        f.tables.emplace(tag, t);
    }
    // The minimum lengths cover the fixed fields read below, such as the two bytes at 34 in
    // 'hhea'. 'glyf' may be empty, since every glyph may be blank.
    const std::pair<const char*, std::uint32_t> needed[] = {
        {"cmap", 4}, {"head", 54}, {"hhea", 36}, {"hmtx", 4}, {"maxp", 6}, {"loca", 4}, {"glyf", 0}};
    for (auto [tag, minimum] : needed)
        if (!f.tables.count(tag) || f.Get(tag).length < minimum)
            return Fail(why,
                        std::string("it has no usable '") + tag + "' table (expected TrueType outlines)");
    const Table hhea = f.Get("hhea");
    // The pixel scale divides by the height from ascent to descent.
    if (static_cast<std::int16_t>(r.U16(hhea.offset + 4)) -
            static_cast<std::int16_t>(r.U16(hhea.offset + 6)) <
        16)
        return Fail(why, "its 'hhea' table gives it no height");
    f.locaFormat = r.U16(f.Get("head").offset + 50);
    f.numGlyphs = r.U16(f.Get("maxp").offset + 4);
    if (f.locaFormat > 1 || f.numGlyphs == 0) return Fail(why, "its 'head' or 'maxp' table is out of range");
    const Table cmap = f.Get("cmap");
    if (4 + 8ull * r.U16(cmap.offset + 2) > cmap.length)
        return Fail(why, "its 'cmap' table runs past its end");
    const std::uint32_t longMetrics = r.U16(f.Get("hhea").offset + 34);
    // The first longMetrics glyphs take 4 bytes each, the rest 2: 100 glyphs with 10 long ones
    // need 40 + 180 = 220.
    if (longMetrics == 0 || longMetrics > f.numGlyphs ||
        4ull * longMetrics + 2ull * (f.numGlyphs - longMetrics) > f.Get("hmtx").length)
        return Fail(why, "its 'hmtx' table is shorter than its glyphs need");
    if ((f.numGlyphs + 1ull) * (f.locaFormat ? 4 : 2) > f.Get("loca").length)
        return Fail(why, "its 'loca' table is shorter than its glyphs need");
    const Table glyf = f.Get("glyf");
    // All locations are settled before any outline is walked, because a compound may name any
    // glyph, including a later one.
    for (std::uint32_t g = 0; g < f.numGlyphs; ++g) {
        const auto [a, b] = f.Glyph(g);
        if (a > b || b > std::uint64_t{glyf.offset} + glyf.length)
            return Fail(why, "glyph " + std::to_string(g) + " lies outside the 'glyf' table");
    }
    std::vector<int> state(f.numGlyphs, 0);
    for (std::uint32_t g = 0; g < f.numGlyphs; ++g)
        if (!f.OutlineFits(g, state, 0, why)) return false;
    return true;
}

bool CheckFontCharacters(const stbtt_fontinfo& info, std::span<const unsigned char> ttf,
                         std::span<const CodeRange> ranges, std::string& why) {
    const Reader r{ttf};
    // The table the chosen map lies in, from the directory CheckFontTables found sound.
    std::uint64_t cmapStart = 0, cmapEnd = 0;
    const auto dir = static_cast<std::uint64_t>(info.fontstart);
    for (std::uint32_t i = 0, n = r.U16(dir + 4); i < n; ++i) {
        const std::uint64_t rec = dir + 12 + 16ull * i;
        if (std::memcmp(ttf.data() + rec, "cmap", 4) == 0) {
            cmapStart = r.U32(rec + 8);
            cmapEnd = cmapStart + r.U32(rec + 12);
        }
    }
    const auto at = static_cast<std::uint64_t>(info.index_map);
    // Whether n bytes from the map's start stay inside 'cmap'. Testing at <= cmapEnd first keeps
    // the subtraction from wrapping.
    auto fits = [&](std::uint64_t n) { return at >= cmapStart && at <= cmapEnd && n <= cmapEnd - at; };
    if (!fits(4)) return Fail(why, "its character map lies outside the 'cmap' table");
    const std::uint32_t format = r.U16(at);
    bool ok = false;
    switch (format) {
    case 0:
        ok = fits(6 + 256) && fits(r.U16(at + 2));
        break;
    case 6:
        ok = fits(10) && fits(10 + 2ull * r.U16(at + 8));
        break;
    case 12:
    case 13:
        ok = fits(16) && fits(16 + 12ull * r.U32(at + 12));
        break;
    case 4: {
        if (!fits(14)) break;
        // The field holds twice the segment count. 16 + 8 per segment covers the 14-byte header, a
        // 2-byte pad and four arrays of two-byte entries.
        const std::uint32_t segs = r.U16(at + 6) >> 1;
        if (segs == 0 || !fits(16 + 8ull * segs)) break;
        // stb's binary search trusts these to match the segment count.
        std::uint32_t range = 1, selector = 0;
        // With 5 segments range stops at 4 and selector at 2, so the stored fields must be 8, 2
        // and 2.
        while (range * 2 <= segs) {
            range *= 2;
            ++selector;
        }
        if (r.U16(at + 8) != range * 2 || r.U16(at + 10) != selector || r.U16(at + 12) != 2 * (segs - range))
            break;
        ok = true;
        for (std::uint32_t i = 0; ok && i < segs; ++i) {
            const std::uint32_t end = r.U16(at + 14 + 2ull * i),
                                start = r.U16(at + 16 + 2ull * segs + 2ull * i);
            const std::uint64_t rangeAt = at + 16 + 6ull * segs + 2ull * i;
            const std::uint32_t offset = r.U16(rangeAt);
            // A nonzero offset counts from its own slot to the glyph number for start; the one for
            // end lies 2 * (end - start) further and must fit too. Offset 0 reads no glyph array,
            // as the glyph comes from a delta.
            if (offset != 0 && start <= end) ok = rangeAt + offset + 2ull * (end - start) + 2 <= cmapEnd;
        }
        break;
    }
    default:
        break;
    }
    if (!ok)
        return Fail(why,
                    "its character map (format " + std::to_string(format) + ") is not one that can be read");
    // The lookups are made for real only now that the map's bounds hold. Glyph 0, the font's
    // missing glyph, passes, so a font may lack characters; an index past the last glyph does not.
    for (const CodeRange& range : ranges)
        for (std::uint32_t cp = range.first; cp < range.first + range.count; ++cp) {
            const int g = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
            if (g < 0 || g >= info.numGlyphs)
                return Fail(why, "its character map gives code point " + std::to_string(cp) +
                                     " a glyph it does not have");
        }
    return true;
}

} // namespace engine::render
