/*
 * Checks the data the renderer draws from: the vertices and indices of the built-in meshes, the
 * decoding of UTF-8, and the font's measuring, line placement and atlas. The tests run on a
 * fixture that first loads the default font, so without that font the mesh tests fail as well.
 * Expected text positions are computed from the font's own width, ascent and line height instead
 * of fixed numbers, so they hold for whichever font is the default.
 */
#include "engine/render/Font.h"
#include "engine/render/MeshData.h"
#include "engine/render/SceneRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace engine::render;

// Every built-in shape has the documented extent, unit normals and indices inside it.
class ShapesAndTextTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test measures with a font
    // that did not load.
    void SetUp() override { ASSERT_TRUE(font.Load(DefaultFontPath(), error)) << error; }
    Font font;
    std::string error;
};

TEST_F(ShapesAndTextTest, BuiltInMeshShapesHaveTheirSizesAndSoundTriangles) {
    struct Case {
        const char* name;
        // halfX is the largest distance from x = 0 that a vertex reaches; minY and maxY bound the
        // height, both 0 for the flat plane and fan.
        float halfX, minY, maxY;
    };
    for (const Case& c :
         {Case{"cube", 0.5f, -0.5f, 0.5f}, Case{"sphere", 0.5f, -0.5f, 0.5f}, Case{"capsule", 0.5f, -1, 1},
          Case{"cylinder", 0.5f, -1, 1}, Case{"cone", 0.5f, -0.5f, 0.5f}, Case{"plane", 5, 0, 0},
          Case{"quad", 0.5f, -0.5f, 0.5f}, Case{"fan", 1, 0, 0}}) {
        // The arc of 360 is there for the fan: it reaches |x| = 1 only if it opens at least 90
        // degrees to a side.
        auto m = BuiltInMesh(c.name, 360);
        ASSERT_TRUE(m) << c.name;
        ASSERT_FALSE(m->indices.empty()) << c.name;
        EXPECT_EQ(m->indices.size() % 3, 0u) << c.name;
        // The bounds start outside any expected height, so the first vertex replaces both.
        float maxX = 0, minY = 1e9f, maxY = -1e9f;
        for (auto& v : m->vertices) {
            maxX = std::fmax(maxX, std::fabs(v.position[0]));
            minY = std::fmin(minY, v.position[1]);
            maxY = std::fmax(maxY, v.position[1]);
            const float n =
                std::sqrt(v.normal[0] * v.normal[0] + v.normal[1] * v.normal[1] + v.normal[2] * v.normal[2]);
            EXPECT_NEAR(n, 1, 1e-4f) << c.name;
        }
        EXPECT_NEAR(maxX, c.halfX, 1e-4f) << c.name;
        EXPECT_NEAR(minY, c.minY, 1e-4f) << c.name;
        EXPECT_NEAR(maxY, c.maxY, 1e-4f) << c.name;
        for (auto i : m->indices)
            EXPECT_LT(i, m->vertices.size()) << c.name;
    }
    EXPECT_FALSE(BuiltInMesh("teapot"));
    EXPECT_FALSE(IsBuiltInMesh("teapot"));
}

// A fan opens along +Z by its arc, and no wider.
TEST_F(ShapesAndTextTest, BuiltInMeshAFanOpensByItsArc) {
    auto m = BuiltInMesh("fan", 60);
    ASSERT_TRUE(m);
    float widest = 0;
    for (auto& v : m->vertices) {
        EXPECT_GE(v.position[2], 0) << "behind the fan's origin";
        // A vertex at z = 0, such as the fan's tip, gives no useful angle and is left out.
        if (v.position[2] > 0)
            widest = std::fmax(widest, std::atan2(std::fabs(v.position[0]), v.position[2]));
    }
    // The arc is the whole opening, half to each side of +Z, so 60 degrees puts the widest vertex
    // at 30.
    EXPECT_NEAR(widest * 180 / 3.14159265f, 30, 1e-3f);
}

TEST_F(ShapesAndTextTest, Utf8CodePointsAndMalformedBytes) {
    struct Case {
        std::string text;
        std::vector<std::uint32_t> points;
    };
    // In the sixth case E2 announces three bytes but 28 cannot continue it, so E2 alone becomes
    // U+FFFD, decoding resumes at '(' and the stray A1 becomes a second U+FFFD.
    for (const Case& c : {Case{"Az", {'A', 'z'}}, Case{"\xC3\xA9", {0xE9}}, Case{"\xE2\x86\x92", {0x2192}},
                          Case{"\xF0\x9F\x98\x80", {0x1F600}}, Case{"\xC3", {0xFFFD}},
                          Case{"\xE2\x28\xA1", {0xFFFD, '(', 0xFFFD}}, Case{"\x80x", {0xFFFD, 'x'}}}) {
        std::vector<std::uint32_t> got;
        // The loop has no step of its own: NextCodePoint moves i on, and must do so for a
        // malformed byte too or the loop would not end.
        for (std::size_t i = 0; i < c.text.size();)
            got.push_back(NextCodePoint(c.text, i));
        EXPECT_EQ(got, c.points) << c.text;
    }
}

TEST_F(ShapesAndTextTest, FontWidthScalesWithSizeAndAccentsAreDrawn) {
    EXPECT_NEAR(font.Width("Level 0", 96), 2 * font.Width("Level 0", 48), 1e-3f);
    EXPECT_GT(font.Width("Level 0", 48), font.Width("Level", 48));
    // Latin-1 and Cyrillic letters have glyphs; a letter outside the atlas draws as U+FFFD.
    EXPECT_EQ(font.Layout("é", 48).size(), 1u);
    EXPECT_EQ(font.Layout("Ж", 48).size(), 1u);
    EXPECT_EQ(font.Layout("\xE4\xB8\xAD", 48).size(), font.Layout("\xEF\xBF\xBD", 48).size());
}

TEST_F(ShapesAndTextTest, AMissingFontIsAnErrorNamingTheFile) {
    Font other;
    EXPECT_FALSE(other.Load("/nowhere/font.ttf", error));
    EXPECT_NE(error.find("/nowhere/font.ttf"), std::string::npos);
}

// Lines sit in their rect by the alignment: left, centre or right; top, middle or bottom.
TEST_F(ShapesAndTextTest, PlaceTextFollowsTheAlignment) {
    const float x = 100, y = 200, w = 600, h = 300, size = 40;
    const float lw = font.Width("Hi", size);
    struct Case {
        int alignment;
        float left;
        bool top, bottom;
    };
    // Alignment 0 is left and top, 4 is centred both ways, 8 is right and bottom.
    for (const Case& c : {Case{0, x, true, false}, Case{4, x + (w - lw) / 2, false, false},
                          Case{8, x + w - lw, false, true}}) {
        auto lines = PlaceText(font, "Hi", size, c.alignment, x, y, w, h);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NEAR(lines[0].x, c.left, 1e-3f) << c.alignment;
        const float top = lines[0].baseline + font.Ascent(size);
        // y grows upwards and the rect spans 200 to 500, so a top line has its upper edge at 500,
        // a bottom line one line height above 200, and a middle line half a line height above 350.
        const float expected = c.top      ? y + h
                               : c.bottom ? y + font.LineHeight(size)
                                          : y + h / 2 + font.LineHeight(size) / 2;
        EXPECT_NEAR(top, expected, 1e-3f) << c.alignment;
    }
    auto two = PlaceText(font, "one\ntwo", size, 0, x, y, w, h);
    ASSERT_EQ(two.size(), 2u);
    // The first line is the higher one, so its baseline has the larger y.
    EXPECT_NEAR(two[0].baseline - two[1].baseline, font.LineHeight(size), 1e-3f);
    // Lines split as a reader of lines splits them: a last newline opens no line, an empty
    // text is one empty line, an empty line in between counts.
    struct Split {
        const char* text;
        std::vector<std::string> lines;
    };
    for (const Split& c :
         {Split{"a\n", {"a"}}, Split{"", {""}}, Split{"\n", {""}}, Split{"a\n\nb", {"a", "", "b"}}}) {
        std::vector<std::string> got;
        for (auto& p : PlaceText(font, c.text, size, 0, x, y, w, h))
            got.push_back(p.line);
        EXPECT_EQ(got, c.lines) << c.text;
    }
}

// Flat shapes draw from the font's atlas: its last rows are white and no glyph reaches them.
TEST_F(ShapesAndTextTest, TheFontAtlasKeepsWhiteRowsClearOfGlyphs) {
    const auto& atlas = font.atlas();
    const auto row = static_cast<std::size_t>(font.atlasWidth());
    for (std::size_t i = atlas.size() - row * Font::kWhiteRows; i < atlas.size(); ++i)
        ASSERT_EQ(atlas[i], 255) << "texel " << i;
    // The v at which the white rows begin; a glyph quad may end on it but not below it.
    const float band = 1.0f - static_cast<float>(Font::kWhiteRows) / static_cast<float>(Font::kAtlas);
    std::string every;
    for (char32_t c = 0x20; c < 0x7F; ++c)
        every += static_cast<char>(c);
    every += "éÆßЖжΩλ—…";
    for (const Font::Quad& q : font.Layout(every, 48))
        EXPECT_LE(q.v1, band);
    // Strictly inside the band, so that a flat shape sampling at kWhiteV does not touch the edge
    // shared with the glyph area.
    EXPECT_GT(Font::kWhiteV, band);
}

} // namespace
