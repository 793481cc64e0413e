#include "engine/core/CameraFollow.h"
#include "engine/core/Fields.h"

namespace engine {

void CameraFollow::OnLateStep() {
    if (SceneObject* t = target.get()) transform().SetPosition(t->transform().position() + offset);
}

void CameraFollow::VisitFields(FieldVisitor& v) {
    v.Field("target", target);
    v.Field("offset", offset);
}

} // namespace engine
