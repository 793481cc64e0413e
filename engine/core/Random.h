#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace engine {

// The run's one random source; seeded from --seed so runs repeat.
class Random {
public:
    static void Seed(std::uint32_t seed);
    // Uniform in [0, 1], both ends included.
    static float value();
    // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform float in [min, max].
    static float Range(float min, float max);
    // A random unique identifier in the usual 8-4-4-4-12 hex form.
    static std::string NewGuid();

private:
    static std::mt19937& generator();
};

} // namespace engine
