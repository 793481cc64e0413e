#pragma once

#include "engine/render/MeshData.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class MeshRenderer;
}

namespace engine::render {

// A MeshRenderer's mesh names a model file instead of a built-in shape when it ends in .gltf
// or .glb.
bool IsModelFile(std::string_view name);

// A glTF 2.0 model as one mesh: every triangle primitive of the nodes of its default scene,
// placed by their transforms, each vertex coloured by its material's base colour. Positions
// and normals are required, indices optional; textures, skins and morph targets are ignored.
// Nothing and a reason (without the path) when the file is missing or not such a model. The
// files its buffers name must be regular files inside root.
std::optional<MeshData> LoadGltfMesh(const std::string& path, const std::string& root, std::string& error);

// A model named from the assets folder (as a MeshRenderer names it): a name that leaves the
// folder ('..', an absolute path) is refused like a file that does not load.
std::optional<MeshData> LoadModelFile(const std::string& assetRoot, const std::string& name,
                                      std::string& error);

// The model a MeshRenderer names, a file under assetRoot; a failure names the file, the object
// and the key.
std::optional<MeshData> LoadModelOf(const std::string& assetRoot, const MeshRenderer& renderer,
                                    std::string& error);

} // namespace engine::render
