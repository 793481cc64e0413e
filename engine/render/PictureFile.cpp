/*
 * Turns PNG bytes, or a PNG file, into RGBA pixels, or says in why what was wrong. The checks run
 * from cheap to costly: signature, byte count, chunk lengths, then the size in the header, and
 * only after these are the pixels decoded. Loading from a path checks the file on disk, reads it
 * whole and hands the bytes to the same decoder.
 */
#include "engine/render/PictureFile.h"

#include <stb_image.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine::render {

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// A 4096-square PNG that compresses badly still stays far below this.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

} // namespace

std::optional<Picture> DecodePng(std::span<const unsigned char> bytes, std::string& why) {
    if (bytes.size() < sizeof kPngSignature ||
        std::memcmp(bytes.data(), kPngSignature, sizeof kPngSignature) != 0) {
        why = "not a PNG file";
        return std::nullopt;
    }
    if (bytes.size() > kMaxFileBytes) {
        why = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        return std::nullopt;
    }
    // stb sizes its buffer for the picture's data by each chunk's stated length before it reads
    // the chunk: a tiny file claiming a gigabyte chunk would take a gigabyte.
    for (std::size_t at = sizeof kPngSignature; at < bytes.size();) {
        std::uint32_t length = 0;
        if (bytes.size() - at < 12) {
            why = "not a readable PNG file (it ends inside a chunk)";
            return std::nullopt;
        }
        // The length is stored high byte first: 0, 0, 1, 0 reads as 256.
        for (int k = 0; k < 4; ++k)
            length = length << 8 | bytes[at + static_cast<std::size_t>(k)];
        // The subtraction cannot wrap, because at least 12 bytes were just found to remain.
        if (length > bytes.size() - at - 12) {
            why = "not a readable PNG file (a chunk runs past the end of the file)";
            return std::nullopt;
        }
        if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0) break;
        at += 12 + std::size_t{length};
    }
    // The byte cap above makes this cast to int fit.
    const int size = static_cast<int>(bytes.size());
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(bytes.data(), size, &w, &h, &n)) {
        why = std::string("not a readable PNG file (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    if (w < 1 || h < 1 || w > kMaxPictureSide || h > kMaxPictureSide) {
        why = std::to_string(w) + "x" + std::to_string(h) + " pixels (expected at most " +
              std::to_string(kMaxPictureSide) + " a side)";
        return std::nullopt;
    }
    // The 4 asks for RGBA whatever the file holds, while n receives the file's own channel count;
    // the copy below therefore multiplies by 4, not by n.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), size, &w, &h, &n, 4);
    if (!pixels) {
        why = std::string("not a readable PNG file (") + stbi_failure_reason() + ")";
        return std::nullopt;
    }
    Picture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return p;
}

std::optional<Picture> LoadPng(const std::string& path, std::string& why) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        why = std::filesystem::exists(path, ec) ? "not a regular file" : "no such file";
        return std::nullopt;
    }
    // Checked before reading, so an oversized file is never brought into memory.
    if (std::filesystem::file_size(path, ec) > kMaxFileBytes || ec) {
        why = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    return DecodePng(bytes, why);
}

} // namespace engine::render
