#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine::render {

// A picture as the renderer takes it: 8-bit RGBA rows from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// The game's pictures (sprites, clip sheets) are PNG files of at most this many pixels a side.
inline constexpr int kMaxPictureSide = 4096;

// A PNG file's picture. The signature and the size in its header are checked before anything is
// decoded, so another format, or a small file that claims a huge picture, costs nothing.
// Nothing, with why, when the file cannot be read or is not such a picture.
std::optional<Picture> DecodePng(std::span<const unsigned char> bytes, std::string& why);
std::optional<Picture> LoadPng(const std::string& path, std::string& why);

} // namespace engine::render
