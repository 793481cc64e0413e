#pragma once

#include "engine/core/Asset.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A sound loaded into memory: 16-bit samples, interleaved by channel.
class AudioClip : public Asset {
public:
    AudioClip() = default;
    AudioClip(std::string clipName, int frequency, int channels, std::vector<std::int16_t> samples);

    int frequency = 44100;
    int channels = 1;
    std::vector<std::int16_t> samples;

    // Seconds.
    float length() const;
};

// Reads a PCM WAV file (8 or 16 bits, 1 to 8 channels). The clip is named after the file's
// stem. On failure returns null after an error line naming the file and the problem.
std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path);
// The same from bytes in memory; on failure returns null and sets error.
std::shared_ptr<AudioClip> ParseWav(std::span<const std::uint8_t> bytes, std::string clipName,
                                    std::string& error);

} // namespace engine
