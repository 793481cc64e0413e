// Any bytes as a picture file: a PNG within the size limit decodes to exactly its pixels, and
// anything else is refused with a reason, before a large picture is ever decoded. stb_image is
// compiled here, so the sanitizer sees its reads (the system library's are not instrumented).
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "engine/render/PictureFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine::render;
    std::string why;
    const auto picture = DecodePng({data, size}, why);
    if (!picture) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    if (picture->width < 1 || picture->height < 1 || picture->width > kMaxPictureSide ||
        picture->height > kMaxPictureSide ||
        picture->rgba.size() !=
            static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height) * 4)
        __builtin_trap();
    return 0;
}
