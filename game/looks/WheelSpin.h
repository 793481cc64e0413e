#pragma once

namespace app::looks {

// The reward wheel's pointer as shown. While the game swings its arrow the pointer is the arrow;
// once the claim stops the arrow, the pointer coasts on the way it was going, turns at the ends
// of the swing as the arrow does, and slows without ever speeding up to rest where the arrow
// stopped (on the segment the game pays) within one to two seconds.
class WheelSpin {
public:
    // The pointer's angle this frame (degrees about z), from the arrow's and whether the claim
    // has stopped it; now in seconds.
    float Follow(float arrow, bool stopped, double now);
    // A new showing of the wheel.
    void Reset() { *this = WheelSpin(); }
    // Degrees a second the shown pointer turns now.
    float speed() const { return speed_; }
    // Seconds the coast to rest takes: as long as keeps the arrow's speed at the claim, within these.
    static constexpr double kShortest = 1.0, kLongest = 2.0;

private:
    // Where a coast of `travel` degrees from `from` shows, turning at the ends of the swing.
    float Along(float travel) const;

    bool seen_ = false, coasting_ = false;
    float lo_ = 0, hi_ = 0;      // the swing's ends seen so far
    float last_ = 0, speed_ = 0; // the shown angle last frame and its speed
    double lastTime_ = 0;
    float from_ = 0, travel_ = 0; // the coast: where the arrow stopped, degrees to go in all
    int way_ = 1;                 // +1: toward the higher end first
    double start_ = 0, length_ = 0;
};

} // namespace app::looks
