#pragma once

#include <algorithm>

namespace app::frontend {

// Fixed game steps from the real time between pictures: the steps a frame owes, catching up
// after a stall by at most a third of a second and dropping the rest, so a slow frame costs the
// game clock nothing until the device draws fewer than three pictures a second.
class FramePacer {
public:
    static constexpr double kMaxCatchUpSeconds = 1.0 / 3.0;

    explicit FramePacer(double step) : step_(step) {}

    // The steps to run now, elapsed seconds after the previous frame.
    int Steps(double elapsed) {
        owed_ = std::min(owed_ + std::max(elapsed, 0.0), kMaxCatchUpSeconds + step_ / 2);
        int n = 0;
        while (owed_ + 1e-9 >= step_) {
            owed_ -= step_;
            ++n;
        }
        return n;
    }
    // What is left of a step: the time to wait before the next one is due.
    double owed() const { return owed_; }
    double step() const { return step_; }

private:
    double step_;
    double owed_ = 0;
};

} // namespace app::frontend
