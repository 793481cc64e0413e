/*
 * Collects the chosen mesh renderers once, in Awake, and disables each of them; the game objects
 * stay active and their other components are untouched.
 */
#include "game/level/DisableMesh.h"

#include "engine/core/MeshRenderer.h"

using namespace engine;

std::vector<MeshRenderer*> DisableMesh::GetAllMeshRenderers(GameObject& gameObject, bool disableChildMeshes) {
    return disableChildMeshes ? gameObject.GetComponents<MeshRenderer>()
                              : gameObject.GetComponentsInChildren<MeshRenderer>();
}

void DisableMesh::Awake() {
    for (MeshRenderer* r : GetAllMeshRenderers(gameObject(), DisableChildMeshes))
        r->SetEnabled(false);
}
