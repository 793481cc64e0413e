/*
 * Checks the engine's value types and free functions for rounding, number text, vectors,
 * quaternions, curves and seeded random numbers. The tests need no world or fixture and compare
 * results with hand-worked values. Vectors are compared per component through ExpectNear, while
 * EXPECT_EQ marks the places where an exact result is required. The random generator is shared
 * static state, so its test seeds it before drawing.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(MathTest, RoundingHalvesGoToEven) {
    struct Case {
        float in;
        int out;
    };
    // A plain half goes to the even neighbour, so 2.5 gives 2 but 3.5 gives 4, and the sign does
    // not change that. 2.4999 and 4.0 are controls that are not halves.
    for (auto c : {Case{2.5f, 2}, Case{3.5f, 4}, Case{-2.5f, -2}, Case{0.5f, 0}, Case{1.5f, 2}, Case{7.5f, 8},
                   Case{2.4999f, 2}, Case{-3.5f, -4}, Case{4.0f, 4}})
        EXPECT_EQ(math::RoundHalfEven(c.in), c.out) << c.in;
}

TEST(MathTest, TextShortestRoundTripFloatAndBools) {
    EXPECT_EQ(text::FromFloat(3.0f), "3");
    EXPECT_EQ(text::FromFloat(0.1f), "0.1");
    EXPECT_EQ(text::FromFloat(0.5f), "0.5");
    EXPECT_EQ(text::FromFloat(-1.25f), "-1.25");
    // Eight digits are needed here: 0.3333333 would read back as a different float.
    EXPECT_EQ(text::FromFloat(1.0f / 3.0f), "0.33333334");
    EXPECT_EQ(text::FromBool(true), "True");
    EXPECT_EQ(text::FromBool(false), "False");
}

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(MathTest, QuaternionEulerRoundTripsInZeroTo360) {
    // X stays within 90 degrees of level (350 counts as -10), because beyond that the same
    // rotation also has another Euler triple and the round trip could return that one.
    for (Vector3 e : {Vector3{10, 20, 30}, Vector3{0, 270, 0}, Vector3{350, 45, 5}, Vector3{80, 190, 300},
                      Vector3{0, 0, 0}, Vector3{30, 359, 0}}) {
        Vector3 back = Quaternion::Euler(e).eulerAngles();
        ExpectNear(back, e);
        for (float a : {back.x, back.y, back.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
    }
    ExpectNear(Quaternion::Euler(0, -90, 0).eulerAngles(), {0, 270, 0});
    // Just below a full turn within the tolerance reads as 0, not 360.
    EXPECT_EQ(Quaternion::Euler(0, -0.001f, 0).eulerAngles().y, 0.0f);
}

TEST(MathTest, QuaternionEulerOrderIsZThenXThenY) {
    // Z 90 then Y 90: the local X axis goes to world up first, then stays up.
    Quaternion q = Quaternion::Euler(0, 90, 90);
    // In the opposite order Y would take right to -Z first, and the Z turn would leave it there.
    ExpectNear(q * Vector3::right(), Vector3::up());
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
}

TEST(MathTest, QuaternionLookRotation) {
    ExpectNear(Quaternion::LookRotation(Vector3::right()) * Vector3::forward(), Vector3::right());
    // The direction need not be unit length: {1, 0, 1} lies halfway between +Z and +X, hence 45
    // degrees of yaw.
    ExpectNear(Quaternion::LookRotation({1, 0, 1}).eulerAngles(), {0, 45, 0});
    // A zero vector gives no direction to look in, so the result is exactly identity.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    // Forward colinear with up: the turn from +Z to straight down.
    ExpectNear(Quaternion::LookRotation(Vector3::down()) * Vector3::forward(), Vector3::down());
}

TEST(MathTest, InterpolationFactorIsClamped) {
    ExpectNear(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 2.0f), {10, 0, 0});
    ExpectNear(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, -1.0f), {0, 0, 0});
    Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
    ExpectNear(Quaternion::Slerp(a, b, 5.0f).eulerAngles(), {0, 90, 0});
    ExpectNear(Quaternion::Slerp(a, b, 0.5f).eulerAngles(), {0, 45, 0});
}

TEST(MathTest, CurveHermiteBetweenKeysAndFlatOutside) {
    // The line from (0, 0) to (1, 2) passes through 1 at its middle. Outside the keys the end
    // values 0 and 2 hold, and a curve with no keys reads 0.
    Curve c = Curve::Linear(0, 0, 1, 2);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(-1), 0.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(3), 2.0f);
    EXPECT_FLOAT_EQ(Curve().Evaluate(1), 0.0f);
}

TEST(MathTest, RandomSeededRunsRepeatAndStayInRange) {
    Random::Seed(7);
    float a = Random::value();
    int r = Random::Range(0, 3);
    std::string g = Random::NewGuid();
    // Reseeding must be followed by the same draws in the same order, since each draw advances the
    // shared generator.
    Random::Seed(7);
    EXPECT_EQ(Random::value(), a);
    EXPECT_EQ(Random::Range(0, 3), r);
    EXPECT_EQ(Random::NewGuid(), g);
    EXPECT_EQ(g.size(), 36u);
    for (int i = 0; i < 1000; ++i) {
        float v = Random::value();
        EXPECT_TRUE(v >= 0.0f && v <= 1.0f);
        int k = Random::Range(2, 5);
        EXPECT_TRUE(k >= 2 && k < 5);
    }
    // An empty integer range returns its lower bound.
    EXPECT_EQ(Random::Range(4, 4), 4);
}

} // namespace
