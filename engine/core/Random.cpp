/*
 * Draws floats, integers and ids from one process-wide Mersenne Twister. Every draw advances the
 * same sequence, so a run repeats only with the same seed and the same order of calls.
 */
#include "engine/core/Random.h"

#include <array>
#include <cstdio>

namespace engine {

std::mt19937& Random::generator() {
    // The fixed seed makes runs repeat even if Seed is not called.
    static std::mt19937 gen(12345u);
    return gen;
}

void Random::Seed(std::uint32_t seed) {
    generator().seed(seed);
}

float Random::value() {
    // mt19937 yields 32 bits; dividing by the largest keeps both ends reachable.
    return static_cast<float>(static_cast<double>(generator()()) / 4294967295.0);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened to 64 bits because the span between the int limits doesn't fit an int. For Range(-2,
    // 3) the span is 5, and a draw of 7 gives 0.
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(generator()() % span));
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

std::string Random::NewGuid() {
    std::array<unsigned, 4> v{};
    for (auto& x : v)
        x = static_cast<unsigned>(generator()());
    v[1] = (v[1] & 0xFFFF0FFFu) | 0x00004000u; // version 4
    v[2] = (v[2] & 0x3FFFFFFFu) | 0x80000000u; // variant
    std::array<char, 40> buf{};
    // The middle words are split into halves to form the groups.
    std::snprintf(buf.data(), buf.size(), "%08x-%04x-%04x-%04x-%04x%08x", v[0], v[1] >> 16, v[1] & 0xFFFFu,
                  v[2] >> 16, v[2] & 0xFFFFu, v[3]);
    return buf.data();
}

} // namespace engine
