#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"

#include <vector>

namespace engine {

// Steps every enabled animator once a frame, after the late handlers.
class AnimatorSystem : public System {
public:
    explicit AnimatorSystem(World&) {}
    void Add(Animator& a);
    void Remove(Animator& a);
    void Animate(World&, float dt) override;

private:
    std::vector<Ref<Animator>> animators_;
    bool stepping_ = false;
};

} // namespace engine
