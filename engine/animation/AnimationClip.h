#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Types.h"

#include <string>
#include <vector>

namespace engine {

// A moment in a clip that calls a method, by name, on the behaviours of the animated object.
struct AnimationEvent {
    float time = 0; // seconds from the clip's start
    std::string method;
    MethodArg arg;
};

// An authored clip. Only its timing matters here: the pose itself is drawn by the renderer.
class AnimationClip : public Asset {
public:
    float length = 1; // seconds
    bool loop = false;

    // Keeps the events sorted by time (stable for equal times).
    void AddEvent(AnimationEvent e);
    const std::vector<AnimationEvent>& events() const { return events_; }

private:
    std::vector<AnimationEvent> events_;
};

} // namespace engine
