/*
 * Turns WAV bytes into 16-bit interleaved clips and works out their length. LoadAudioClip reads
 * the whole file and passes the bytes to ParseWav, which walks the chunks, checks the format and
 * then converts the samples. ParseWav reports problems through its error string, and the loader
 * adds the path and logs them. The byte helpers check no bounds, so their callers must test the
 * size first.
 */
#include "engine/media/AudioClip.h"

#include "engine/core/Log.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

namespace engine {

AudioClip::AudioClip(std::string clipName, int frequency_, int channels_, std::vector<std::int16_t> samples_)
    : frequency(frequency_), channels(channels_), samples(std::move(samples_)) {
    name = std::move(clipName);
}

float AudioClip::length() const {
    if (frequency <= 0 || channels <= 0) return 0;
    // Counts frames, not samples: 88200 samples in 2 channels are 44100 frames, which last 1
    // second at 44100 Hz.
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    return static_cast<float>(static_cast<double>(frames) / frequency);
}

namespace {

std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    // Lowest byte first. The top byte is widened before its shift, since as a plain int a value of
    // 128 or more would run into the sign bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
bool Tag(std::span<const std::uint8_t> b, std::size_t at, std::string_view tag) {
    for (std::size_t i = 0; i < 4; ++i)
        if (b[at + i] != static_cast<unsigned char>(tag[i])) return false;
    return true;
}

} // namespace

std::shared_ptr<AudioClip> ParseWav(std::span<const std::uint8_t> b, std::string clipName,
                                    std::string& error) {
    if (b.size() < 12 || !Tag(b, 0, "RIFF") || !Tag(b, 8, "WAVE")) {
        error = "not a RIFF/WAVE file";
        return nullptr;
    }
    int format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    bool haveFmt = false;
    std::span<const std::uint8_t> data;
    bool haveData = false;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        std::uint32_t size = U32(b, at + 4);
        std::size_t body = at + 8;
        // Compares with the bytes left instead of adding size to body, so a huge size cannot wrap
        // around. The loop condition keeps body within the buffer, so the subtraction cannot go
        // below zero.
        if (size > b.size() - body) {
            error = "chunk at byte " + std::to_string(at) + " runs past the end of the file";
            return nullptr;
        }
        if (Tag(b, at, "fmt ")) {
            // The fields read below end with the bit depth at offsets 14 and 15, hence at least 16
            // bytes.
            if (size < 16) {
                error = "format chunk too short";
                return nullptr;
            }
            format = U16(b, body);
            channels = U16(b, body + 2);
            rate = U32(b, body + 4);
            bits = U16(b, body + 14);
            haveFmt = true;
        } else if (Tag(b, at, "data")) {
            data = b.subspan(body, size);
            haveData = true;
        }
        // A chunk of 5 bytes moves at by 8 + 5 + 1 = 14. If the last pad byte is absent, at lands
        // past the end and the loop just stops.
        at = body + size + (size & 1); // chunks are padded to even sizes
    }
    // Judged only after the walk, so the two chunks may come in either order with others between
    // them.
    if (!haveFmt || !haveData) {
        error = haveFmt ? "no data chunk" : "no format chunk";
        return nullptr;
    }
    if (format != 1) {
        error = "format " + std::to_string(format) + " is not PCM (expected 1)";
        return nullptr;
    }
    if (bits != 8 && bits != 16) {
        error = std::to_string(bits) + "-bit samples (expected 8 or 16)";
        return nullptr;
    }
    // At least one channel keeps frameBytes above zero for the division below, and the rate limit
    // lets the value fit an int.
    if (channels < 1 || channels > 8 || rate == 0 || rate > 384000) {
        error = "bad channel count " + std::to_string(channels) + " or rate " + std::to_string(rate);
        return nullptr;
    }
    std::vector<std::int16_t> samples;
    std::size_t frameBytes = static_cast<std::size_t>(channels) * (bits / 8);
    // Dividing first drops a partial frame at the end: 10 bytes of 16-bit stereo give 10 / 4 = 2
    // frames, so 4 samples.
    std::size_t count = data.size() / frameBytes * channels;
    samples.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (bits == 8) {
            // 8-bit samples are unsigned around 128, so 128 becomes 0, 0 becomes -32768 and 255
            // becomes 32512.
            samples.push_back(static_cast<std::int16_t>((data[i] - 128) << 8));
        } else {
            samples.push_back(static_cast<std::int16_t>(U16(data, i * 2)));
        }
    }
    return std::make_shared<AudioClip>(std::move(clipName), static_cast<int>(rate), channels,
                                       std::move(samples));
}

std::shared_ptr<AudioClip> LoadAudioClip(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("audio clip '" + path + "': cannot open the file");
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto clip = ParseWav(bytes, std::filesystem::path(path).stem().string(), error);
    if (!clip) Log::Error("audio clip '" + path + "': " + error);
    return clip;
}

} // namespace engine
