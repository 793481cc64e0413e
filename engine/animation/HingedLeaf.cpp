/*
 * Turns the animator's state on layer 0 into an opening from 0 to 1, then sets the leaf's rotation
 * from it on each frame step. Colliders are touched only when the leaf changes between shut and
 * not shut.
 */
#include "engine/animation/HingedLeaf.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

#include <algorithm>

namespace engine {

float HingedLeaf::opening() const {
    const Animator* a = animator.get();
    if (!a) return 0;
    const auto info = a->GetCurrentAnimatorStateInfo(0);
    const float t = std::clamp(info.normalizedTime, 0.0f, 1.0f);
    // Smoothstep: t = 0.25 gives 0.0625 * 2.5 = 0.156, so a closing leaf is still 0.844 open,
    // about -84 degrees at the default angle.
    const float eased = t * t * (3 - 2 * t);
    if (info.IsName(openState)) return eased;
    if (info.IsName(closeState)) return 1 - eased;
    return 0;
}

void HingedLeaf::OnFrameStep() {
    const float k = opening();
    transform().SetLocalRotation(Quaternion::Euler(0, openAngle * k, 0));
    // Exactly 0 counts as shut, so the first sliver of opening already frees the way.
    const bool shut = k <= 0;
    if (shut == blocking_) return;
    blocking_ = shut;
    for (Collider* c : sceneObject().GetComponentsInChildren<Collider>(true))
        if (!c->isTrigger) c->SetEnabled(shut);
}

void HingedLeaf::VisitFields(FieldVisitor& v) {
    v.Field("animator", animator);
    v.Field("openState", openState);
    v.Field("closeState", closeState);
    v.Field("openAngle", openAngle);
}

} // namespace engine
