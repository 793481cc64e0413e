#pragma once

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

#include <functional>
#include <memory>

namespace engine {

enum class LoopType {
    Restart, // each loop starts again from the start value
    Yoyo,    // every other loop runs back the way it came
};

// What the tween system keeps of one tween.
struct TweenState {
    Ref<Object> target;
    std::function<void()> capture;    // reads the start value, at the first update
    std::function<void(float)> apply; // sets the value for an eased fraction of one loop
    float duration = 0;
    Ease ease = Ease::OutQuad;
    bool easeFixed = false; // punches shape their own motion
    int loops = 1;          // -1: endless
    LoopType loopType = LoopType::Restart;
    std::function<void()> onComplete;
    float elapsed = 0;
    bool started = false;
    bool paused = false;
    bool killed = false;
};

// A handle to a running tween; it reads as inactive once the tween has ended or was killed.
class Tween {
public:
    Tween() = default;
    explicit Tween(const std::shared_ptr<TweenState>& s) : s_(s) {}

    Tween& SetEase(Ease e);
    // count -1 loops without end.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    Tween& OnComplete(std::function<void()> fn);

    void Pause();
    void Play();
    // Stops the tween where it stands; with complete, jumps to the end first (an endless one
    // is stopped where it stands).
    void Kill(bool complete = false);
    // Jumps to the end and runs the completion callback; endless loops ignore it.
    void Complete();

    bool IsActive() const;
    bool IsPlaying() const;
    explicit operator bool() const { return IsActive(); }

private:
    std::shared_ptr<TweenState> Live() const;
    std::weak_ptr<TweenState> s_;
};

} // namespace engine
