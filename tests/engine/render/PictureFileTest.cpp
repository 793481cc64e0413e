// Picture files are PNGs of at most 4096 pixels a side, checked by their signature and header
// before a pixel is decoded: another format, or a tiny file that claims a huge picture, is a
// clear error that costs nothing.
#include "engine/render/PictureFile.h"
#include "support/CraftedPictures.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace engine::render;
using support::Png;

long PeakKilobytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

TEST(PictureFileTest, APngWithinTheLimitDecodesToItsPixels) {
    std::string why;
    const std::string black = support::BlackPng(64);
    const auto b = DecodePng({reinterpret_cast<const unsigned char*>(black.data()), black.size()}, why);
    ASSERT_TRUE(b) << why;
    EXPECT_EQ(b->width, 64);
    std::vector<std::uint8_t> opaqueBlack(64 * 64 * 4, 0);
    for (std::size_t i = 3; i < opaqueBlack.size(); i += 4)
        opaqueBlack[i] = 255;
    EXPECT_EQ(b->rgba, opaqueBlack);

    const std::string rows =
        std::string("\0\x10\x20\x30\x40\x50\x60\x70\x80", 9) + std::string("\0\1\2\3\4\5\6\7\x8", 9);
    const std::string png = Png(2, 2, rows);
    const auto p = DecodePng({reinterpret_cast<const unsigned char*>(png.data()), png.size()}, why);
    ASSERT_TRUE(p) << why;
    EXPECT_EQ(p->width, 2);
    EXPECT_EQ(p->height, 2);
    EXPECT_EQ(p->rgba, (std::vector<std::uint8_t>{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 1, 2, 3, 4,
                                                  5, 6, 7, 8}));
}

TEST(PictureFileTest, AnotherFormatOrAnOversizedPictureIsRefusedBeforeDecoding) {
    char tmpl[] = "/tmp/decoy-picture-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    struct Case {
        const char* name;
        std::string bytes; // empty: a folder of that name
        const char* reason;
    };
    const Case cases[] = {
        {"tga.png", support::HugeTga(), "not a PNG file"},
        {"jpeg.png", std::string("\xff\xd8\xff\xe0\0\x10JFIF\0", 11), "not a PNG file"},
        {"huge.png", Png(16384, 16384), "16384x16384 pixels (expected at most 4096 a side)"},
        {"black.png", support::BlackPng(16384), "16384x16384 pixels (expected at most 4096 a side)"},
        {"wide.png", Png(4097, 1), "4097x1 pixels (expected at most 4096 a side)"},
        {"cut.png", Png(2, 2, std::string(18, '\0')).substr(0, 40), "not a readable PNG file"},
        // Found by the picture fuzz target: a data chunk claiming a gigabyte, in a file of 70 bytes.
        {"claims.png",
         Png(2, 2, std::string(18, '\0')).substr(0, 33) + std::string("\x40\0\0\0IDAT", 8) +
             std::string(29, 'x'),
         "a chunk runs past the end of the file"},
        // ... and one whose last chunk has its length and type but nothing more (stb sized its
        // buffer by that length before it found the file's end).
        {"ends.png", Png(2, 2, std::string(18, '\0')).substr(0, 33) + std::string("\x40\0\0\0IDAT", 8),
         "it ends inside a chunk"},
        {"folder.png", "", "not a regular file"},
        {"missing.png", "-", "no such file"},
    };
    const long before = PeakKilobytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name;
        if (c.bytes.empty())
            std::filesystem::create_directory(path);
        else if (c.bytes != "-")
            std::ofstream(path, std::ios::binary) << c.bytes;
        std::string why;
        EXPECT_FALSE(LoadPng(path, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    // Decoding the claimed pictures would have taken a gigabyte.
    EXPECT_LT(PeakKilobytes() - before, 256 * 1024);
    std::filesystem::remove_all(dir);
}

} // namespace
