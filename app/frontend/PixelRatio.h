#pragma once

#include <algorithm>

namespace app::frontend {

// Pixels of the drawing buffer per point of the screen, chosen from the frame times so that the
// pictures keep coming at 60 a second: the device's ratio, at most kMax (a phone's 3 costs more
// than twice the fill of 2 for little to see at arm's length); a step lower after a second slower
// than 50 pictures a second, down to 1; a step higher again after some seconds at 60. A rise that
// proves too slow doubles the wait before the next one, so the ratio settles instead of
// flickering between two.
class PixelRatio {
public:
    static constexpr double kMax = 2, kStep = 0.25;
    static constexpr double kSlowMs = 1000.0 / 50, kFastMs = 1000.0 / 57;
    static constexpr double kWindowMs = 1000;
    // A longer interval is a stall (a hidden page, a scene loading), not the drawing's cost.
    static constexpr double kStallMs = 250;
    static constexpr int kRiseSeconds = 5, kLongestWait = 160;

    double current() const { return current_; }

    // The device's pixels per point, each frame: a new device starts afresh at its own ratio.
    void Offer(double device) {
        const double top = std::min(std::max(1.0, device), kMax);
        if (top == top_) return;
        top_ = current_ = top;
        wait_ = kRiseSeconds;
        fastSeconds_ = 0;
        rose_ = false;
    }

    // A frame interval, in milliseconds.
    void Measure(double ms) {
        if (!adapts || ms > kStallMs) return;
        sumMs_ += ms;
        ++frames_;
        if (sumMs_ < kWindowMs) return;
        const double mean = sumMs_ / frames_;
        sumMs_ = 0;
        frames_ = 0;
        if (mean > kSlowMs && current_ > 1) {
            current_ = std::max(1.0, current_ - kStep);
            if (rose_) wait_ = std::min(2 * wait_, kLongestWait);
            rose_ = false;
            fastSeconds_ = 0;
        } else if (mean < kFastMs && current_ < top_) {
            if (++fastSeconds_ >= wait_) {
                current_ = std::min(top_, current_ + kStep);
                rose_ = true;
                fastSeconds_ = 0;
            }
        } else {
            fastSeconds_ = 0;
        }
    }

    // Off for a picture to compare: the device's own ratio (up to kMax), whatever the time.
    bool adapts = true;

private:
    double top_ = 0, current_ = 0, sumMs_ = 0;
    int frames_ = 0, fastSeconds_ = 0, wait_ = kRiseSeconds;
    bool rose_ = false; // the last change was a rise
};

} // namespace app::frontend
