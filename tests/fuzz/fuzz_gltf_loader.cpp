// Any bytes as a model file in an assets folder (a .glb when they start as one, else a .gltf),
// beside a small buffer file it may name: the loader gives a mesh whose indices name its
// vertices, or a reason, and never reads outside the file, the buffer or the folder.
#include "engine/render/GltfMesh.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string root = [] {
        char tmpl[] = "/tmp/decoy-fuzz-gltf-XXXXXX";
        const std::string dir = mkdtemp(tmpl);
        // Three floats a vertex for a triangle, then its normals: what the seeds' "data.bin" holds.
        const float floats[18] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        std::ofstream(dir + "/data.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(floats), sizeof floats);
        return dir;
    }();
    const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
    const std::string name = binary ? "model.glb" : "model.gltf";
    std::ofstream(root + "/" + name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::string why;
    const auto mesh = engine::render::LoadModelFile(root, name, why);
    if (!mesh) {
        if (why.empty()) __builtin_trap();
        return 0;
    }
    if (mesh->indices.empty() || mesh->indices.size() % 3 != 0 ||
        mesh->colors.size() != mesh->vertices.size())
        __builtin_trap();
    for (std::uint32_t i : mesh->indices)
        if (i >= mesh->vertices.size()) __builtin_trap();
    return 0;
}
