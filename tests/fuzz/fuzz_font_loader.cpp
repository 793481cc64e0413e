// Any bytes as the font file: the font is refused with a reason, or it loads and lays out text
// (every glyph it draws rasterized into the atlas) without reading outside the file. stb's
// TrueType code is compiled here, so the sanitizer sees its reads (the system library's are not
// instrumented).
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include "engine/render/Font.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string path = [] {
        char tmpl[] = "/tmp/decoy-fuzz-font-XXXXXX";
        return std::string(mkdtemp(tmpl)) + "/font.ttf";
    }();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::render::Font font;
    std::string why;
    if (!font.Load(path, why)) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    font.Layout("ABCD abcd \xE2\x80\x94 \xC3\xA9", 32);
    return 0;
}
