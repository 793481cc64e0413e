#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

// Builds small WAV files for the tests, so no binary audio is kept in the tree.
struct WavSpec {
    int format = 1;
    int channels = 1;
    int rate = 8000;
    int bits = 16;
    std::vector<std::uint8_t> data;
};

inline void PutU16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(v & 0xff);
    b.push_back((v >> 8) & 0xff);
}
inline void PutU32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    PutU16(b, v & 0xffff);
    PutU16(b, v >> 16);
}
inline void PutTag(std::vector<std::uint8_t>& b, const char* t) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(t[i]));
}

inline std::vector<std::uint8_t> MakeWav(const WavSpec& s) {
    std::vector<std::uint8_t> b;
    PutTag(b, "RIFF");
    PutU32(b, 0); // patched below
    PutTag(b, "WAVE");
    PutTag(b, "LIST"); // an extra chunk of odd size, padded, that readers must skip
    PutU32(b, 3);
    PutTag(b, "abc");
    PutTag(b, "fmt ");
    PutU32(b, 16);
    PutU16(b, s.format);
    PutU16(b, s.channels);
    PutU32(b, s.rate);
    PutU32(b, s.rate * s.channels * s.bits / 8);
    PutU16(b, s.channels * s.bits / 8);
    PutU16(b, s.bits);
    PutTag(b, "data");
    PutU32(b, static_cast<std::uint32_t>(s.data.size()));
    for (std::uint8_t x : s.data)
        b.push_back(x);
    std::uint32_t riff = static_cast<std::uint32_t>(b.size() - 8);
    for (int i = 0; i < 4; ++i)
        b[4 + i] = (riff >> (8 * i)) & 0xff;
    return b;
}

inline std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // A folder per process keeps test cases that run side by side apart; the file keeps its name.
    auto dir = std::filesystem::temp_directory_path() / ("decoy-media-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto path = dir / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

inline std::string WriteText(const std::string& name, const std::string& text) {
    return WriteFile(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}
