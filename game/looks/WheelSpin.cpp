#include "game/looks/WheelSpin.h"

#include <algorithm>
#include <cmath>

namespace app::looks {

namespace {

// The game's swing runs from where the arrow was placed to this angle and back.
constexpr float kSwingEnd = 180;
// A coast goes at least this far, so a claim at a standstill still shows a spin.
constexpr float kLeastTravel = 120;

} // namespace

float WheelSpin::Along(float travel) const {
    const float span = hi_ - lo_, period = 2 * span;
    float u = std::fmod(from_ - lo_ + static_cast<float>(way_) * travel, period);
    if (u < 0) u += period;
    return lo_ + (u <= span ? u : period - u);
}

float WheelSpin::Follow(float arrow, bool stopped, double now) {
    if (!seen_) {
        seen_ = true;
        lo_ = std::min(arrow, kSwingEnd);
        hi_ = std::max(arrow, kSwingEnd);
        last_ = arrow;
        lastTime_ = now;
    }
    float shown = arrow;
    if (!stopped) {
        coasting_ = false;
        lo_ = std::min(lo_, arrow);
        hi_ = std::max(hi_, arrow);
    } else if (!coasting_ && hi_ - lo_ > 1) {
        // Back to the stop in the way it was going: straight to an end and back, or whole
        // swings, as far as keeps the coast's first speed nearest the arrow's.
        coasting_ = true;
        from_ = arrow;
        start_ = now;
        const float v = std::fabs(speed_), period = 2 * (hi_ - lo_);
        way_ = speed_ > 0 || (speed_ == 0 && hi_ - arrow > arrow - lo_) ? 1 : -1;
        const float bounce = way_ > 0 ? 2 * (hi_ - arrow) : 2 * (arrow - lo_);
        // An ease out of a cube: the first speed is three times the mean.
        auto seconds = [&](float travel) { return v > 0 ? 3 * travel / v : 1e9f; };
        travel_ = 0;
        for (int k = 0; k < 4; ++k)
            for (float travel :
                 {bounce + static_cast<float>(k) * period, static_cast<float>(k + 1) * period}) {
                if (travel < kLeastTravel) continue;
                const auto off = [](float s) { return std::fabs(std::log(s / 1.5f)); };
                if (travel_ == 0 || off(seconds(travel)) < off(seconds(travel_))) travel_ = travel;
            }
        length_ = std::clamp(static_cast<double>(seconds(travel_)), kShortest, kLongest);
    }
    if (stopped && coasting_) {
        const double t = std::min((now - start_) / length_, 1.0);
        const auto rest = static_cast<float>((1 - t) * (1 - t) * (1 - t));
        shown = Along(travel_ * (1 - rest));
    }
    const double dt = now - lastTime_;
    if (dt > 0) speed_ = static_cast<float>((shown - last_) / dt);
    last_ = shown;
    lastTime_ = now;
    return shown;
}

} // namespace app::looks
