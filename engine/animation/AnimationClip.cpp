/*
 * Finds each new event's place by binary search; upper_bound puts it after events of equal time.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>

namespace engine {

void AnimationClip::AddEvent(AnimationEvent e) {
    auto at = std::upper_bound(events_.begin(), events_.end(), e.time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    events_.insert(at, std::move(e));
}

} // namespace engine
