#include "engine/animation/AnimatorSystem.h"
#include "engine/animation/Animator.h"

#include <algorithm>

namespace engine {

void AnimatorSystem::Add(Animator& a) {
    if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end()) animators_.emplace_back(&a);
}

void AnimatorSystem::Remove(Animator& a) {
    // During a step the entry stays (it is skipped while disabled) and goes after the step.
    if (stepping_) return;
    std::erase_if(animators_, [&](const Ref<Animator>& r) { return r.get() == &a || !r; });
}

void AnimatorSystem::Animate(World&, float dt) {
    // Events may enable or disable animators: step the ones listed when the step began. The
    // list is walked by index, since those added meanwhile go to its end.
    stepping_ = true;
    const std::size_t n = animators_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Animator* a = animators_[i].get(); a && a->isLive()) a->Advance(dt);
    stepping_ = false;
    std::erase_if(animators_, [](const Ref<Animator>& r) { return !r || !r->isLive(); });
}

} // namespace engine
