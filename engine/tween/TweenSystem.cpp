/*
 * Steps tweens and ends them. Add puts a shared state in the list and returns a weak handle; once
 * a frame AfterRoutines runs Advance on the states, which reads the start value on the first step,
 * then applies the eased fraction. Finish applies the end value and runs the completion callback.
 * Stopping a tween only sets its killed flag; the state leaves the list at the end of a frame
 * step, so the other code has to skip killed states.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The value at fraction u of loop k.
void ApplyAt(TweenState& s, int k, float u) {
    // The fraction is mirrored before easing, so an odd yoyo loop retraces the same curve
    // backwards: u 0.25 in loop 1 is eased as 0.75.
    float pos = (s.loopType == LoopType::Yoyo && k % 2 == 1) ? 1 - u : u;
    s.apply(s.easeFixed ? pos : Evaluate(s.ease, pos));
}

bool TargetGone(const TweenState& s) {
    return !s.target;
}

} // namespace

void TweenSystem::Finish(TweenState& s) {
    // A tween finished before its first step has no start value yet, and apply may need one.
    if (!s.started) {
        s.capture();
        s.started = true;
    }
    // A loop count of 0 counts as one loop. The last loop decides where a yoyo rests: with 2
    // loops, loop 1 at fraction 1 is position 0, the start value.
    int last = std::max(s.loops, 1) - 1;
    ApplyAt(s, last, 1);
    // Set before the callback, so inside it the handle already reads inactive and a Kill or
    // Complete cannot finish the tween twice.
    s.killed = true;
    if (s.onComplete) {
        auto fn = std::move(s.onComplete);
        fn();
    }
}

void TweenSystem::Advance(TweenState& s, float dt) {
    if (s.killed || s.paused) return;
    // Checked before capture and apply, which both reach through the target.
    if (TargetGone(s)) {
        s.killed = true;
        return;
    }
    if (!s.started) {
        s.capture();
        s.started = true;
    }
    s.elapsed += dt;
    // A duration of 0 or less ends the tween at once, even an endless one, which also keeps the
    // divisions below from dividing by zero.
    if (s.duration <= 0 ||
        (s.loops >= 0 && s.elapsed >= s.duration * static_cast<float>(std::max(s.loops, 1)))) {
        Finish(s);
        return;
    }
    // With duration 0.5 and elapsed 1.25, k is 2 and the fraction is 0.25 / 0.5 = 0.5, halfway
    // through the third loop.
    float k = std::floor(s.elapsed / s.duration);
    ApplyAt(s, static_cast<int>(k), (s.elapsed - k * s.duration) / s.duration);
}

void TweenSystem::AfterRoutines(World&, float dt) {
    // Callbacks may start or kill tweens: step the ones present when the step began. New ones
    // go to the end and nothing leaves the list before the erase below, so walk by index.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i)
        Advance(*tweens_[i], dt);
    std::erase_if(tweens_, [](const std::shared_ptr<TweenState>& s) { return s->killed || TargetGone(*s); });
}

Tween TweenSystem::Add(std::shared_ptr<TweenState> s) {
    Tween handle(s);
    tweens_.push_back(std::move(s));
    return handle;
}

// Callbacks run by f may add tweens: the count is fixed first so that those are not visited, and
// indexing survives a reallocation of the list.
template <class F> int TweenSystem::ForTarget(const Object* target, F&& f) {
    int n = 0;
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (TweenState& s = *tweens_[i]; !s.killed && s.target.get() == target) {
            f(s);
            ++n;
        }
    return n;
}

int TweenSystem::Kill(const Object* target, bool complete) {
    return ForTarget(target, [&](TweenState& s) {
        // An endless tween has no end to jump to, so it is stopped in place without its callback.
        if (complete && s.loops >= 0) {
            Finish(s);
        } else {
            s.killed = true;
        }
    });
}

int TweenSystem::Complete(const Object* target) {
    return ForTarget(target, [](TweenState& s) {
        // Endless tweens run on, yet are included in the returned count.
        if (s.loops >= 0) Finish(s);
    });
}

int TweenSystem::Pause(const Object* target) {
    return ForTarget(target, [](TweenState& s) { s.paused = true; });
}

int TweenSystem::Play(const Object* target) {
    return ForTarget(target, [](TweenState& s) { s.paused = false; });
}

bool TweenSystem::IsTweening(const Object* target) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const auto& s) { return !s->killed && s->target && s->target.get() == target; });
}

int TweenSystem::activeCount() const {
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return !s->killed; }));
}

// ---------------------------------------------------------------- handles

std::shared_ptr<TweenState> Tween::Live() const {
    // The locked pointer keeps the state alive for the caller's whole call, even if the system
    // drops it meanwhile.
    auto s = s_.lock();
    return s && !s->killed ? s : nullptr;
}

Tween& Tween::SetEase(Ease e) {
    if (auto s = Live()) s->ease = e;
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (auto s = Live()) {
        s->loops = count < 0 ? -1 : count;
        s->loopType = type;
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto s = Live()) s->onComplete = std::move(fn);
    return *this;
}

void Tween::Pause() {
    if (auto s = Live()) s->paused = true;
}

void Tween::Play() {
    if (auto s = Live()) s->paused = false;
}

void Tween::Kill(bool complete) {
    auto s = Live();
    if (!s) return;
    if (complete && s->loops >= 0) {
        TweenSystem::Finish(*s);
    } else {
        s->killed = true;
    }
}

void Tween::Complete() {
    if (auto s = Live(); s && s->loops >= 0) TweenSystem::Finish(*s);
}

bool Tween::IsActive() const {
    return Live() != nullptr;
}

bool Tween::IsPlaying() const {
    auto s = Live();
    return s && !s->paused;
}

} // namespace engine
