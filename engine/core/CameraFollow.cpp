/*
 * Places the object at the target's position plus the offset and a lead that eases towards the
 * target's direction of travel. The lead comes from the difference between two late steps, so
 * last_ counts only once placed_ is set.
 */
#include "engine/core/CameraFollow.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Forgetting the earlier position keeps a restart from reading a jump as travel; the late step
// then places the view at once.
void CameraFollow::OnStart() {
    placed_ = false;
    lead_ = {};
    OnLateStep();
}

void CameraFollow::OnLateStep() {
    SceneObject* t = target.get();
    if (!t) return;
    const Vector3 at = t->transform().position();
    const float dt = world().stepTime();
    if (placed_ && dt > 0 && (lookAhead.x > 0 || lookAhead.z > 0)) {
        Vector3 moved = at - last_;
        moved.y = 0;
        const float step = moved.magnitude();
        // Standing still keeps the lead where it is, so stopping does not swing the view back.
        if (step > 1e-4f) {
            // Moving (3, 0, 4) with lookAhead (2, 0, 1) gives step 5 and a wanted lead of (1.2, 0,
            // 0.8), whatever the speed.
            const Vector3 want{moved.x / step * lookAhead.x, 0, moved.z / step * lookAhead.z};
            // The clamp keeps a long step from overshooting the wanted lead.
            const float k = std::clamp(lookAheadRate * dt, 0.0f, 1.0f);
            lead_ = lead_ + (want - lead_) * k;
        }
    }
    last_ = at;
    placed_ = true;
    Place(at);
}

void CameraFollow::Place(const Vector3& at) {
    transform().SetPosition(at + offset + lead_);
}

void CameraFollow::VisitFields(FieldVisitor& v) {
    v.Field("target", target);
    v.Field("offset", offset);
    v.Field("lookAhead", lookAhead);
    v.Field("lookAheadRate", lookAheadRate);
}

} // namespace engine
