/*
 * Hands the mesh settings to a field visitor one by one, each paired with its text name.
 */
#include "engine/core/MeshRenderer.h"

#include "engine/core/Fields.h"

namespace engine {

void MeshRenderer::VisitFields(FieldVisitor& v) {
    v.Field("mesh", mesh);
    v.Field("color", color);
    v.Field("emissive", emissive);
    v.Field("transparent", transparent);
    v.Field("shadow", shadow);
    v.Field("arc", arc);
}

} // namespace engine
