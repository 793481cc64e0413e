// The reward wheel's pointer after the claim: it coasts on, slows without speeding up again,
// turns only at the ends of the swing, and rests on the segment the game pays, in 1 to 2 s.
#include "game/looks/WheelSpin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The game's arrow: from 0 to 180 degrees and back, 0.8 s each way, eased in and out.
float Arrow(double t) {
    double leg = std::fmod(t / 0.8, 2.0);
    if (leg > 1) leg = 2 - leg;
    return static_cast<float>(180 * 0.5 * (1 - std::cos(std::numbers::pi * leg)));
}

// The level's segments, as the game's GetReward reads them: the first that holds the angle.
int Segment(float degrees) {
    for (int i = 0; i < 5; ++i)
        if (static_cast<float>(37 * i) <= degrees && degrees <= static_cast<float>(37 * (i + 1))) return i;
    return -1;
}

TEST(WheelSpinTest, CoastsAndSlowsToRestOnTheSegmentTheClaimStoppedAt) {
    // Looked at every millisecond: a turn at an end then lies within a sample of it.
    constexpr double kTick = 0.001;
    // Claims at full speed going down, near the top end (slow) and going up.
    for (const int claimTick : {1000, 783, 1917}) {
        app::looks::WheelSpin spin;
        float stopped = 0;
        std::vector<float> shown;
        for (int f = 0; f < claimTick + 3000; ++f) {
            const bool claimed = f >= claimTick;
            const float arrow = Arrow((claimed ? claimTick : f) * kTick);
            if (f == claimTick) stopped = arrow;
            const float s = spin.Follow(arrow, claimed, f * kTick);
            if (!claimed)
                ASSERT_EQ(s, arrow) << "the pointer left the swinging arrow";
            else
                shown.push_back(s);
        }
        SCOPED_TRACE("claimed at " + std::to_string(claimTick) + " ms, " + std::to_string(stopped) +
                     " degrees");
        auto nearAnEnd = [](float a) { return a < 2 || a > 178; };
        std::size_t last = 0;
        float travelled = 0;
        for (std::size_t i = 1; i < shown.size(); ++i) {
            const float step = shown[i] - shown[i - 1];
            if (std::fabs(step) > 1e-5f) last = i;
            travelled += std::fabs(step);
            if (i < 2) continue;
            const float before = shown[i - 1] - shown[i - 2];
            if (before * step < 0) {
                EXPECT_TRUE(nearAnEnd(shown[i - 1])) << "turned at " << shown[i - 1] << " degrees";
            } else if (!nearAnEnd(shown[i - 2]) && !nearAnEnd(shown[i])) {
                EXPECT_LE(std::fabs(step), std::fabs(before) + 5e-4f)
                    << "sped up " << i << " ms after the claim";
            }
        }
        EXPECT_GE(travelled, 120) << "no spin to see";
        // Slowing down, not gliding on at one speed.
        auto speedAt = [&](std::size_t i) { return std::fabs(shown[i] - shown[i - 1]); };
        EXPECT_LT(speedAt(last * 9 / 10), speedAt(last / 10 + 1) / 4);
        EXPECT_GE(last * kTick, 1.0 - kTick) << "stopped within a second";
        EXPECT_LE(last * kTick, 2.0) << "still moving after two seconds";
        EXPECT_NEAR(shown.back(), stopped, 1e-3f);
        EXPECT_EQ(Segment(shown.back()), Segment(stopped)) << "rests on another segment than the one paid";
    }
}

} // namespace
