#pragma once

#include "engine/core/System.h"
#include "engine/tween/Tween.h"

#include <memory>
#include <vector>

namespace engine {

// Advances tweens once a frame, after the routines. A tween whose target is destroyed stops
// without a word; tweens run whether or not their target is active.
class TweenSystem : public System {
public:
    explicit TweenSystem(World&) {}
    void AfterRoutines(World&, float dt) override;

    Tween Add(std::shared_ptr<TweenState> s);
    // Per target; each returns how many tweens it touched.
    int Kill(const Object* target, bool complete = false);
    int Complete(const Object* target);
    int Pause(const Object* target);
    int Play(const Object* target);
    bool IsTweening(const Object* target) const;
    int activeCount() const;

    // The steps every tween goes through; also used by the handles.
    static void Advance(TweenState& s, float dt);
    static void Finish(TweenState& s);

private:
    template <class F> int ForTarget(const Object* target, F&& f);
    std::vector<std::shared_ptr<TweenState>> tweens_;
};

} // namespace engine
