/*
 * Builds tweens for scale, rotation and image fill, and forwards per-target commands to the
 * world's tween system. Each builder makes two closures, one that stores the start value and one
 * that sets the value for a fraction, and Start wraps them in a state and adds it. The closures
 * share the start value through a shared_ptr, because it is not known until the first update.
 */
#include "engine/tween/Tweens.h"
#include "engine/core/MathUtil.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <vector>

namespace engine::Tweens {

namespace {

Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
}

// The target given here is the key by which Kill, Complete, Pause, Play and IsTweening find the
// tween later.
Tween Start(World& w, Object& target, float duration, std::function<void()> capture,
            std::function<void(float)> apply, bool easeFixed = false) {
    auto s = std::make_shared<TweenState>();
    s->easeFixed = easeFixed;
    s->target = &target;
    s->duration = duration;
    s->capture = std::move(capture);
    s->apply = std::move(apply);
    return w.system<TweenSystem>().Add(std::move(s));
}

// Shortest signed turn from a to b in degrees; exactly half a turn goes the positive way.
float DeltaAngle(float a, float b) {
    // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which becomes -20.
    float d = math::Repeat360(b - a);
    return d > 180 ? d - 360 : d;
}

// Acts on the world's tweens; without a tween system there are none.
template <class F> auto Via(World& w, F f) {
    TweenSystem* s = w.findSystem<TweenSystem>();
    // Without a system the result is a value-initialized one of f's return type: 0 for the counts,
    // false for IsTweening.
    return s ? f(*s) : decltype(f(*s)){};
}

} // namespace

Tween Scale(Transform& t, const Vector3& to, float duration) {
    auto from = std::make_shared<Vector3>();
    Ref<SceneObject> sceneObj(&t.sceneObject());
    // The closures hold the scene object, which is also the tween's target, so the target check
    // made before each step covers them too.
    return Start(
        t.sceneObject().world(), t.sceneObject(), duration,
        [sceneObj, from] { *from = sceneObj->transform().localScale(); },
        [sceneObj, from, to](float e) { sceneObj->transform().SetLocalScale(LerpUnclamped(*from, to, e)); });
}

Tween Scale(Transform& t, float to, float duration) {
    return Scale(t, Vector3{to, to, to}, duration);
}

Tween LocalRotate(Transform& t, const Vector3& eulerTo, float duration) {
    auto from = std::make_shared<Vector3>();
    auto delta = std::make_shared<Vector3>();
    Ref<SceneObject> sceneObj(&t.sceneObject());
    return Start(
        t.sceneObject().world(), t.sceneObject(), duration,
        [sceneObj, from, delta, eulerTo] {
            *from = sceneObj->transform().localEulerAngles();
            *delta = {DeltaAngle(from->x, eulerTo.x), DeltaAngle(from->y, eulerTo.y),
                      DeltaAngle(from->z, eulerTo.z)};
        },
        [sceneObj, from, delta](float e) { sceneObj->transform().SetLocalEulerAngles(*from + *delta * e); });
}

Tween PunchScale(Transform& t, const Vector3& punch, float duration, int vibrato, float elasticity) {
    if (duration <= 0) return {};
    // Vibrato 10 over 0.5 seconds gives 5 segments. The minimum of 2 keeps the division by n - 1
    // below from being by zero.
    const int n = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    // Segment ends on the time line (fractions of the duration) and their target offsets.
    std::vector<float> ends;
    std::vector<Vector3> targets;
    // The sum of the lengths 1 to n. For n = 5 it is 15, so the segments end at 1/15, 3/15, 6/15,
    // 10/15 and 1.
    const float total = static_cast<float>(n * (n + 1)) / 2;
    float acc = 0;
    for (int i = 0; i < n; ++i) {
        acc += static_cast<float>(i + 1);
        // The last end is exactly 1, free of rounding, so the final fraction reaches the last
        // target.
        ends.push_back(i == n - 1 ? 1.0f : acc / total);
        // For n = 5 the strengths are 1, 0.75, 0.5, 0.25 and 0; with elasticity 1 the offsets are
        // +punch, -0.75, +0.5, -0.25 times punch, then none, which brings the scale back to its
        // base.
        float strength = static_cast<float>(n - 1 - i) / static_cast<float>(n - 1);
        targets.push_back(i % 2 == 0 ? punch * strength : punch * (-elasticity * strength));
    }
    auto base = std::make_shared<Vector3>();
    Ref<SceneObject> sceneObj(&t.sceneObject());
    // The closing argument marks the easing as fixed: apply then gets the plain time fraction,
    // each segment eases itself, and SetEase has no effect on the motion.
    return Start(
        t.sceneObject().world(), t.sceneObject(), duration,
        [sceneObj, base] { *base = sceneObj->transform().localScale(); },
        [sceneObj, base, ends, targets](float u) {
            std::size_t i = 0;
            // Finds the segment holding u; a u right on a boundary belongs to the earlier one. The
            // bound on i keeps the index valid.
            while (i + 1 < ends.size() && u > ends[i])
                ++i;
            float begin = i == 0 ? 0 : ends[i - 1];
            // Each segment starts from the offset the previous one aimed at, so the scale does not
            // jump between segments.
            Vector3 from = i == 0 ? Vector3{} : targets[i - 1];
            float f = ends[i] > begin ? (u - begin) / (ends[i] - begin) : 1;
            sceneObj->transform().SetLocalScale(*base +
                                                LerpUnclamped(from, targets[i], Evaluate(Ease::OutQuad, f)));
        },
        true);
}

// The target is the image, not its scene object, so the commands for the scene object do not reach
// this tween. SetFillAmount clamps, so a goal above 1 shows full before the tween ends.
Tween FillAmount(Image& image, float to, float duration) {
    auto from = std::make_shared<float>();
    Ref<Image> img(&image);
    return Start(
        image.world(), image, duration, [img, from] { *from = img->fillAmount(); },
        [img, from, to](float e) { img->SetFillAmount(*from + (to - *from) * e); });
}

// Matches by the object's own address: tweens started on its components are left alone.
int Kill(SceneObject& g, bool complete) {
    return Via(g.world(), [&](TweenSystem& s) { return s.Kill(&g, complete); });
}
int Kill(Component& c, bool complete) {
    return Via(c.world(), [&](TweenSystem& s) { return s.Kill(&c, complete); });
}
// Transform tweens are stored under the scene object, so the transform overloads have to look
// there.
int Kill(Transform& t, bool complete) {
    return Kill(t.sceneObject(), complete);
}
int Complete(SceneObject& g) {
    return Via(g.world(), [&](TweenSystem& s) { return s.Complete(&g); });
}
int Complete(Component& c) {
    return Via(c.world(), [&](TweenSystem& s) { return s.Complete(&c); });
}
int Complete(Transform& t) {
    return Complete(t.sceneObject());
}
// A paused tween keeps its elapsed time and goes on from there after Play.
int Pause(SceneObject& g) {
    return Via(g.world(), [&](TweenSystem& s) { return s.Pause(&g); });
}
int Pause(Transform& t) {
    return Pause(t.sceneObject());
}
int Play(SceneObject& g) {
    return Via(g.world(), [&](TweenSystem& s) { return s.Play(&g); });
}
int Play(Transform& t) {
    return Play(t.sceneObject());
}
// A paused tween still counts as tweening.
bool IsTweening(SceneObject& g) {
    return Via(g.world(), [&](TweenSystem& s) { return s.IsTweening(&g); });
}
bool IsTweening(Component& c) {
    return Via(c.world(), [&](TweenSystem& s) { return s.IsTweening(&c); });
}
bool IsTweening(Transform& t) {
    return IsTweening(t.sceneObject());
}

} // namespace engine::Tweens
