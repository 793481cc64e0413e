/*
 * Float and int helpers that limit, blend and compare numbers. Both blends go through Clamp01, so
 * neither leaves its end points.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace engine::math {

inline constexpr float Pi = 3.14159265358979f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int RoundHalfEven(float value);
inline float Clamp(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline int Clamp(int v, int lo, int hi) {
    return std::min(std::max(v, lo), hi);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}
// Angle wrapped to [0, 360).
float Repeat360(float degrees);
float MoveTowards(float current, float target, float maxDelta);
// The tolerance grows with the larger magnitude: around 1000, values less than about 0.001 apart
// match. The tiny floor lets two zeros pass the strict less-than.
inline bool Approximately(float a, float b) {
    return std::fabs(a - b) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-30f * 8);
}

} // namespace engine::math
