/*
 * Implements scalar helpers, float-to-text conversion, and vector and quaternion maths. The
 * quaternion functions build on one another: RotateTowards measures with Angle and steps with
 * Slerp, while LookRotation can fall back on FromToRotation, and that on AngleAxis. Callers pass
 * and receive degrees, which are halved and turned into radians inside. Zero-length directions and
 * axes give the identity rotation instead of a division by zero.
 */
#include "engine/core/MathUtil.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Text.h"
#include "engine/core/Vector3.h"

#include <algorithm>
#include <array>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {

namespace math {

// Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The result must fit an int.
int RoundHalfEven(float value) {
    // nearbyint honours the current rounding mode, which is to-nearest-even by default.
    return static_cast<int>(std::nearbyint(value));
}

float Repeat360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative such as -1e-6 plus 360 rounds to exactly 360 in float, so it has to be
    // brought back to 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

} // namespace math

namespace text {

#if defined(__EMSCRIPTEN__)
// Emscripten's libc++ has no floating-point to_chars: the same shortest round-trip text, fixed
// or scientific, whichever is shorter (fixed on a tie), as std::to_chars writes it.
std::string FromFloat(float value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    std::array<char, 64> buf{};
    // Nine significant digits are enough to round-trip any finite float, so the loop stops at the
    // shortest text that reads back equal: 1500 stops at 1.5e+03.
    for (int precision = 0; precision < 9; ++precision) {
        std::snprintf(buf.data(), buf.size(), "%.*e", precision, static_cast<double>(value));
        if (std::strtof(buf.data(), nullptr) == value) break;
    }
    std::string sci = buf.data();
    const std::string sign = sci[0] == '-' ? "-" : "";
    if (!sign.empty()) sci.erase(0, 1);
    const auto e = sci.find('e');
    const int exponent = std::atoi(sci.c_str() + e + 1);
    std::string digits = sci.substr(0, e);
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    if (value == 0) return sign + "0";
    // Scientific: d[.ddd]e±XX with at least two exponent digits.
    std::string s = digits.substr(0, 1) + (digits.size() > 1 ? "." + digits.substr(1) : "");
    char ex[16];
    std::snprintf(ex, sizeof ex, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    s += ex;
    // Fixed: the digits with the point moved, zeros added as needed.
    std::string f;
    const int n = static_cast<int>(digits.size());
    if (exponent < 0) {
        f = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= n) {
        f = digits + std::string(static_cast<std::size_t>(exponent + 1 - n), '0');
    } else {
        f = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
            digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    // Neither form carries the sign yet. 1500 beats 1.5e+03 by four characters to seven, while
    // 0.001 ties with 1e-03 and stays fixed.
    if (s.size() < f.size()) return sign + s;
    // A whole number in fixed notation is written exactly, not rounded to the shortest digits.
    if (exponent + 1 >= n) {
        // For 2^30 the shortest digits would give 1073741800; this prints 1073741824, with any
        // minus sign included.
        std::snprintf(buf.data(), buf.size(), "%.0f", static_cast<double>(value));
        return buf.data();
    }
    return sign + f;
}
#else
std::string FromFloat(float value) {
    std::array<char, 64> buf{};
    auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value);
    return {buf.data(), res.ptr};
}
#endif

} // namespace text

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) {
    t = math::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float m = d.magnitude();
    // The zero test matters when maxDelta is negative, as a zero m would otherwise reach the
    // division.
    if (m <= maxDelta || m == 0.0f) return target;
    return current + d / m * maxDelta;
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Rotation order: Z first, then X, then Y (q = qy * qx * qz).
    float hx = xDeg * math::Deg2Rad * 0.5f, hy = yDeg * math::Deg2Rad * 0.5f,
          hz = zDeg * math::Deg2Rad * 0.5f;
    Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
    Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
    Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float deg, const Vector3& axis) {
    Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0) return identity();
    float h = deg * math::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized(), b = to.normalized();
    if (a.sqrMagnitude() == 0 || b.sqrMagnitude() == 0) return identity();
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity();
    // Opposite vectors have no single turning axis, so a perpendicular one is picked. Crossing
    // with right fails when a lies along x, hence the second try with up.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // The parts are sin and 1 + cos of the angle, which normalise to the sine and cosine of its
    // half. From x to y gives (0, 0, 1, 1), scaled to about 0.707: 90 degrees about z.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() == 0) return identity();
    Vector3 r = Vector3::Cross(up, f);
    // With forward along up, no sideways direction exists to fix the roll, so the shortest turn is
    // used.
    if (r.sqrMagnitude() < 1e-10f) return FromToRotation(Vector3::forward(), f);
    r = r.normalized();
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch solves first for a component that is large enough to divide by; s is four times
    // that component. Facing -z with y up has trace -1 and takes the m11 branch, where s is 4 and
    // q is (0, 1, 0, 0).
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& bIn, float t) {
    t = math::Clamp01(t);
    Quaternion b = bIn;
    float d = Dot(a, b);
    // q and -q are the same rotation, so negating one side selects the shorter arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(theta) approaches zero and the weights below lose precision,
    // so a straight blend replaces them.
    if (d > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t}
            .normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& bIn, float t) {
    t = math::Clamp01(t);
    Quaternion b = Dot(a, bIn) < 0 ? Quaternion{-bIn.x, -bIn.y, -bIn.z, -bIn.w} : bIn;
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value treats q and -q as equal, and the cap stops rounding from giving acos
    // more than 1. Differences under about 0.16 degrees then read as 0.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * math::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // A 90 degree gap with a limit of 30 goes a third of the way. The check above prevents a
    // division by zero, and Slerp clamps a negative limit to no turn.
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

// The product applies o first, then this rotation.
Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Expects a unit quaternion; any other length would distort the vector.
Vector3 Quaternion::operator*(const Vector3& v) const {
    Vector3 u{x, y, z};
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of q = qy * qx * qz: from the rotation matrix R = Ry * Rx * Rz.
    Quaternion q = normalized();
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    // Rounding can push the sine slightly past 1, where asin gives NaN.
    sinX = math::Clamp(sinX, -1.0f, 1.0f);
    float ex, ey, ez;
    if (std::fabs(sinX) > 0.99999f) {
        // Gimbal lock: put the whole turn about the vertical into y.
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) *
             math::Rad2Deg;
        ez = 0;
    } else {
        ex = std::asin(sinX) * math::Rad2Deg;
        ey =
            std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) * math::Rad2Deg;
        ez =
            std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) * math::Rad2Deg;
    }
    // asin and atan2 give signed angles, so -30 becomes 330.
    auto wrap = [](float a) {
        // Readings within 0.0057 degrees below a full turn snap to 0.
        float r = math::Repeat360(a);
        return r > 359.9943f ? 0.0f : r;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

} // namespace engine
