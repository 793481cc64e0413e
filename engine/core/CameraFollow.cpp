#include "engine/core/CameraFollow.h"
#include "engine/core/Fields.h"

namespace engine {

void CameraFollow::LateUpdate() {
    if (GameObject* t = target.get()) transform().SetPosition(t->transform().position() + offset);
}

void CameraFollow::VisitFields(FieldVisitor& v) {
    v.Field("target", target);
    v.Field("offset", offset);
}

} // namespace engine
