#pragma once

#include "engine/core/Engine.h"
#include "engine/core/MeshRenderer.h"

// Hides meshes when the level loads. Note the inverted flag: set, it hides only the object's
// own meshes; clear, also those of all active descendants.
class DisableMesh : public engine::Behaviour {
public:
    bool DisableChildMeshes = false;

    static std::vector<engine::MeshRenderer*> GetAllMeshRenderers(engine::SceneObject& sceneObject,
                                                                  bool disableChildMeshes);
    void VisitFields(engine::FieldVisitor& v) override { v.Field("DisableChildMeshes", DisableChildMeshes); }

protected:
    void OnCreate() override;
};
