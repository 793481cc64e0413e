#include "app/frontend/PixelRatio.h"

#include <gtest/gtest.h>

using app::frontend::PixelRatio;

namespace {

// Seconds of frames at one interval each.
void Frames(PixelRatio& r, double frameMs, int seconds) {
    for (int i = 0; i < seconds * static_cast<int>(PixelRatio::kWindowMs / frameMs + 0.5); ++i)
        r.Measure(frameMs);
}

TEST(PixelRatioTest, FallsWhileSlowRisesWhileFastAndWaitsLongerAfterAFailedRise) {
    PixelRatio r;
    r.Offer(3);
    EXPECT_EQ(r.current(), 2); // a phone's 3 is capped
    Frames(r, 40, 2);
    EXPECT_EQ(r.current(), 1.5);
    Frames(r, 40, 10);
    EXPECT_EQ(r.current(), 1); // never below the page's own pixels
    // Fast again: one step up after the wait, and on to the cap.
    Frames(r, 16, PixelRatio::kRiseSeconds);
    EXPECT_EQ(r.current(), 1.25);
    // That rise is too slow: back down, and the next try waits twice as long.
    Frames(r, 25, 1);
    EXPECT_EQ(r.current(), 1);
    Frames(r, 16, PixelRatio::kRiseSeconds);
    EXPECT_EQ(r.current(), 1);
    Frames(r, 16, PixelRatio::kRiseSeconds);
    EXPECT_EQ(r.current(), 1.25);
}

TEST(PixelRatioTest, StallsAndHeldPicturesLeaveItAlone) {
    PixelRatio r;
    r.Offer(2);
    // A hidden page's or a scene load's one long gap is no sign of slow drawing.
    for (int i = 0; i < 5; ++i)
        r.Measure(3000);
    EXPECT_EQ(r.current(), 2);
    PixelRatio held;
    held.adapts = false;
    held.Offer(3);
    Frames(held, 100, 5);
    EXPECT_EQ(held.current(), 2);
    // A device of another ratio starts afresh.
    r.Offer(1);
    EXPECT_EQ(r.current(), 1);
    r.Offer(0.5);
    EXPECT_EQ(r.current(), 1);
}

} // namespace
