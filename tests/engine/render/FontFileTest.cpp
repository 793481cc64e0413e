// Damaged and crafted font files: stb_truetype would read wherever their tables point, so each
// must be refused with a clear error before it does, and the font the game ships still loads.
#include "engine/render/Font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace engine::render;

using Bytes = std::vector<unsigned char>;

std::uint32_t U16(const Bytes& b, std::size_t at) {
    return std::uint32_t{b[at]} << 8 | b[at + 1];
}
std::uint32_t U32(const Bytes& b, std::size_t at) {
    return U16(b, at) << 16 | U16(b, at + 2);
}
void Put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<unsigned char>(v >> 8);
    b[at + 1] = static_cast<unsigned char>(v);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    Put16(b, at, v >> 16);
    Put16(b, at + 2, v & 0xffff);
}

// Where each table and its directory record are.
struct Tables {
    struct Entry {
        std::size_t record, offset, length;
    };
    std::map<std::string, Entry> byTag;
    explicit Tables(const Bytes& b) {
        for (std::size_t i = 0, n = U16(b, 4); i < n; ++i) {
            const std::size_t rec = 12 + 16 * i;
            byTag[std::string(b.begin() + static_cast<std::ptrdiff_t>(rec),
                              b.begin() + static_cast<std::ptrdiff_t>(rec) + 4)] = {rec, U32(b, rec + 8),
                                                                                    U32(b, rec + 12)};
        }
    }
    std::size_t operator[](const char* tag) const { return byTag.at(tag).offset; }
};

// Glyph g's place in the 'glyf' table (the shipped font uses 32-bit locations).
std::size_t GlyphAt(const Bytes& b, const Tables& t, std::uint32_t g) {
    return t["glyf"] + U32(b, t["loca"] + 4 * g);
}

class FontFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/decoy-font-XXXXXX";
        dir_ = mkdtemp(tmpl);
        std::ifstream in(DefaultFontPath(), std::ios::binary);
        shipped_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string dir_;
    Bytes shipped_;
};

TEST_F(FontFileTest, ADamagedOrCraftedFontIsAClearErrorNamingTheFile) {
    ASSERT_GT(shipped_.size(), 100000u);
    const Tables t(shipped_);
    ASSERT_EQ(U16(shipped_, t["head"] + 50), 1u) << "the shipped font's locations are no longer 32-bit";
    // The first compound glyph (one made of other glyphs).
    std::uint32_t compound = 0;
    for (std::uint32_t g = 1; !compound && g < U16(shipped_, t["maxp"] + 4); ++g)
        if (U32(shipped_, t["loca"] + 4 * g + 4) > U32(shipped_, t["loca"] + 4 * g) &&
            (U16(shipped_, GlyphAt(shipped_, t, g)) & 0x8000))
            compound = g;
    ASSERT_NE(compound, 0u);
    // The first glyph drawn of one contour.
    std::uint32_t single = 0;
    for (std::uint32_t g = 1; !single && g < U16(shipped_, t["maxp"] + 4); ++g)
        if (U32(shipped_, t["loca"] + 4 * g + 4) > U32(shipped_, t["loca"] + 4 * g) &&
            U16(shipped_, GlyphAt(shipped_, t, g)) == 1)
            single = g;
    ASSERT_NE(single, 0u);
    struct Case {
        const char* name;
        std::function<void(Bytes&)> edit;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, "not a TrueType font"},
        {"words", [](Bytes& b) { b.assign(40, 'x'); }, "not a TrueType font (no font at its start)"},
        {"cut short", [](Bytes& b) { b.resize(4096); }, "table runs past the end of the file"},
        {"table count", [](Bytes& b) { Put16(b, 4, 0xffff); },
         "its table directory runs past the end of the file"},
        {"table offset", [&](Bytes& b) { Put32(b, t.byTag.at("glyf").record + 8, 0xfffffff0); },
         "its 'glyf' table runs past the end of the file"},
        {"location format", [&](Bytes& b) { Put16(b, t["head"] + 50, 7); },
         "'head' or 'maxp' table is out of range"},
        {"glyph location", [&](Bytes& b) { Put32(b, t["loca"] + 4 * 40, 0x7ffffff0); },
         "lies outside the 'glyf' table"},
        {"metrics", [&](Bytes& b) { Put16(b, t["hhea"] + 34, 0xffff); },
         "'hmtx' table is shorter than its glyphs need"},
        {"no height", [&](Bytes& b) { Put32(b, t["hhea"] + 4, 0); }, "'hhea' table gives it no height"},
        {"contours", [&](Bytes& b) { Put16(b, GlyphAt(b, t, 36), 0x7fff); }, "runs past its end"},
        {"compound loop", [&](Bytes& b) { Put16(b, GlyphAt(b, t, compound) + 12, compound); },
         "contains itself or nests too deep"},
        {"point matching",
         [&](Bytes& b) {
             Put16(b, GlyphAt(b, t, compound) + 10, U16(b, GlyphAt(b, t, compound) + 10) & ~2u);
         },
         "places a part by matching points"},
        // Found by the font fuzz target: the box sizes the glyph's rectangle in the atlas, and a
        // contour of one point off the curve made stb read past the glyph's points.
        {"one point off the curve",
         [&](Bytes& b) {
             const std::size_t at = GlyphAt(b, t, single);
             Put16(b, at + 10, 0);             // the contour ends at its first point
             b[at + 14 + U16(b, at + 12)] = 0; // whose flag says: off the curve
         },
         "has a contour of one point off the curve"},
        {"inverted box", [&](Bytes& b) { Put16(b, GlyphAt(b, t, 36) + 2, 0x7fff); }, "box is inverted"},
        {"character map",
         [&](Bytes& b) {
             for (std::size_t i = 0, n = U16(b, t["cmap"] + 2); i < n; ++i)
                 Put32(b, t["cmap"] + 8 + 8 * i, 0xffffff00);
         },
         "its character map lies outside the 'cmap' table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = shipped_;
        c.edit(bytes);
        const std::string path = dir_ + "/font.ttf";
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        Font font;
        std::string error;
        EXPECT_FALSE(font.Load(path, error));
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    Font font;
    std::string error;
    EXPECT_TRUE(font.Load(DefaultFontPath(), error)) << error;
}

// The smallest sound fonts (the font fuzz target's seeds, tests/fuzz/make-font-seeds.py) load:
// the checks refuse what stb cannot read safely, not what is merely unusual.
TEST_F(FontFileTest, SmallSoundFontsLoad) {
    for (const char* name : {"format4.ttf", "format12.ttf", "missing-glyph.ttf"}) {
        SCOPED_TRACE(name);
        Font font;
        std::string error;
        EXPECT_TRUE(
            font.Load(std::string(DECOY_SOURCE_DIR "/tests/fuzz/corpus/fuzz_font_loader/") + name, error))
            << error;
        EXPECT_GT(font.Width("ABCD", 32), 0);
        // A character the font lacks draws its missing-glyph box, in the last range as in the first.
        if (std::string(name) == "missing-glyph.ttf") {
            EXPECT_GT(font.Width("!", 32), 0);
            EXPECT_EQ(font.Width("\xEF\xBF\xBD", 32), font.Width("!", 32));
        }
    }
}

} // namespace
