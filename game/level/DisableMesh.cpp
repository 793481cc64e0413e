/*
 * Disables mesh renderers at creation. The flag picks the lookup: the object's own components
 * alone, or the search that also covers its children.
 */
#include "game/level/DisableMesh.h"

#include "engine/core/MeshRenderer.h"

using namespace engine;

std::vector<MeshRenderer*> DisableMesh::GetAllMeshRenderers(SceneObject& sceneObject,
                                                            bool disableChildMeshes) {
    return disableChildMeshes ? sceneObject.GetComponents<MeshRenderer>()
                              : sceneObject.GetComponentsInChildren<MeshRenderer>();
}

void DisableMesh::OnCreate() {
    for (MeshRenderer* r : GetAllMeshRenderers(sceneObject(), DisableChildMeshes))
        r->SetEnabled(false);
}
