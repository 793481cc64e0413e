#include "engine/animation/AnimatorSystem.h"
#include "engine/animation/Animator.h"

#include <algorithm>

namespace engine {

void AnimatorSystem::Add(Animator& a) {
    if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end()) animators_.emplace_back(&a);
}

void AnimatorSystem::Remove(Animator& a) {
    std::erase_if(animators_, [&](const Ref<Animator>& r) { return r.get() == &a || !r; });
}

void AnimatorSystem::Animate(World&, float dt) {
    // Events may enable or disable animators: step the ones enabled when the step began.
    auto batch = animators_;
    for (auto& r : batch)
        if (Animator* a = r.get(); a && a->isLive()) a->Advance(dt);
}

} // namespace engine
