#include "engine/render/GltfMesh.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/SceneObject.h"

// tinygltf's implementation lives here; images are not ours to decode (textures are ignored).
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cstring>
#include <filesystem>

namespace engine::render {

namespace {

struct Bad {
    std::string what;
};

bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The bytes of element i of an accessor, checked against its buffer.
const unsigned char* Element(const tinygltf::Model& m, const tinygltf::Accessor& a, std::size_t i,
                             std::size_t elementSize, const char* what) {
    if (a.sparse.isSparse) throw Bad{std::string(what) + " is a sparse accessor (not supported)"};
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size()))
        throw Bad{std::string(what) + " has no buffer view"};
    const tinygltf::BufferView& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size()))
        throw Bad{std::string(what) + " has no buffer"};
    const auto& data = m.buffers[static_cast<std::size_t>(v.buffer)].data;
    const std::size_t stride = v.byteStride ? v.byteStride : elementSize;
    const std::size_t at = v.byteOffset + a.byteOffset + i * stride;
    if (at + elementSize > data.size() || a.byteOffset + i * stride + elementSize > v.byteLength)
        throw Bad{std::string(what) + " reads past the end of its buffer"};
    return data.data() + at;
}

glm::vec3 Vec3(const tinygltf::Model& m, const tinygltf::Accessor& a, std::size_t i, const char* what) {
    float f[3];
    std::memcpy(f, Element(m, a, i, sizeof f, what), sizeof f);
    return {f[0], f[1], f[2]};
}

std::uint32_t Index(const tinygltf::Model& m, const tinygltf::Accessor& a, std::size_t i) {
    switch (a.componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return *Element(m, a, i, 1, "the indices");
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t v;
        std::memcpy(&v, Element(m, a, i, 2, "the indices"), 2);
        return v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        std::uint32_t v;
        std::memcpy(&v, Element(m, a, i, 4, "the indices"), 4);
        return v;
    }
    default:
        throw Bad{"the indices are not unsigned integers"};
    }
}

const tinygltf::Accessor& AttributeOf(const tinygltf::Model& m, const tinygltf::Primitive& p,
                                      const char* name) {
    auto it = p.attributes.find(name);
    if (it == p.attributes.end()) throw Bad{std::string("a primitive has no ") + name + " (expected one)"};
    if (it->second < 0 || it->second >= static_cast<int>(m.accessors.size()))
        throw Bad{std::string(name) + " names no accessor"};
    const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(it->second)];
    if (a.type != TINYGLTF_TYPE_VEC3 || a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
        throw Bad{std::string(name) + " is not three floats a vertex"};
    return a;
}

glm::mat4 LocalMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        glm::mat4 m;
        for (int i = 0; i < 16; ++i)
            glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
        return m;
    }
    glm::mat4 m(1);
    if (n.translation.size() == 3)
        m = glm::translate(m, glm::vec3(static_cast<float>(n.translation[0]),
                                        static_cast<float>(n.translation[1]),
                                        static_cast<float>(n.translation[2])));
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                      static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    if (n.scale.size() == 3)
        m = glm::scale(m, glm::vec3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]),
                                    static_cast<float>(n.scale[2])));
    return m;
}

void AddPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& p, const glm::mat4& at,
                  MeshData& out) {
    if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) throw Bad{"a primitive is not made of triangles"};
    const tinygltf::Accessor& pos = AttributeOf(model, p, "POSITION");
    const tinygltf::Accessor& nor = AttributeOf(model, p, "NORMAL");
    if (nor.count != pos.count) throw Bad{"NORMAL and POSITION differ in count"};
    std::array<float, 4> color{1, 1, 1, 1};
    if (p.material >= 0) {
        if (p.material >= static_cast<int>(model.materials.size()))
            throw Bad{"a primitive names no material"};
        const auto& f =
            model.materials[static_cast<std::size_t>(p.material)].pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4)
            for (std::size_t i = 0; i < 4; ++i)
                color[i] = static_cast<float>(f[i]);
    }
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(at)));
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (std::size_t i = 0; i < pos.count; ++i) {
        const glm::vec3 v = glm::vec3(at * glm::vec4(Vec3(model, pos, i, "POSITION"), 1));
        const glm::vec3 n = glm::normalize(normalMat * Vec3(model, nor, i, "NORMAL"));
        // glTF is right-handed and we are not: mirror x, so that the model's front (+Z) stays ours.
        out.vertices.push_back({{-v.x, v.y, v.z}, {-n.x, n.y, n.z}});
        out.colors.push_back(color);
    }
    if (p.indices >= 0) {
        if (p.indices >= static_cast<int>(model.accessors.size())) throw Bad{"the indices name no accessor"};
        const tinygltf::Accessor& ind = model.accessors[static_cast<std::size_t>(p.indices)];
        if (ind.count % 3 != 0) throw Bad{"the index count is not a whole number of triangles"};
        for (std::size_t i = 0; i < ind.count; ++i) {
            const std::uint32_t k = Index(model, ind, i);
            if (k >= pos.count) throw Bad{"an index is past the last vertex"};
            out.indices.push_back(base + k);
        }
    } else {
        if (pos.count % 3 != 0) throw Bad{"the vertex count is not a whole number of triangles"};
        for (std::size_t i = 0; i < pos.count; ++i)
            out.indices.push_back(base + static_cast<std::uint32_t>(i));
    }
}

void AddNode(const tinygltf::Model& model, int index, const glm::mat4& parent, MeshData& out, int depth) {
    if (index < 0 || index >= static_cast<int>(model.nodes.size())) throw Bad{"a node index is out of range"};
    if (depth > 64) throw Bad{"the node tree is deeper than 64 (a cycle?)"};
    const tinygltf::Node& n = model.nodes[static_cast<std::size_t>(index)];
    const glm::mat4 at = parent * LocalMatrix(n);
    if (n.mesh >= 0) {
        if (n.mesh >= static_cast<int>(model.meshes.size())) throw Bad{"a node names no mesh"};
        for (const auto& p : model.meshes[static_cast<std::size_t>(n.mesh)].primitives)
            AddPrimitive(model, p, at, out);
    }
    for (int c : n.children)
        AddNode(model, c, at, out, depth + 1);
}

} // namespace

bool IsModelFile(std::string_view name) {
    return EndsWith(name, ".gltf") || EndsWith(name, ".glb");
}

std::optional<MeshData> LoadGltfMesh(const std::string& path, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "no such file";
        return std::nullopt;
    }
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int,
                             const unsigned char*, int, void*) { return true; },
                          nullptr);
    std::string err, warn;
    const bool ok = EndsWith(path, ".glb") ? loader.LoadBinaryFromFile(&model, &err, &warn, path)
                                           : loader.LoadASCIIFromFile(&model, &err, &warn, path);
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' '))
            err.pop_back();
        error = "not a glTF 2.0 model: " + (err.empty() ? std::string("unreadable") : err);
        return std::nullopt;
    }
    MeshData mesh;
    try {
        if (!model.scenes.empty()) {
            const int s = model.defaultScene >= 0 ? model.defaultScene : 0;
            if (s >= static_cast<int>(model.scenes.size())) throw Bad{"the default scene is out of range"};
            for (int n : model.scenes[static_cast<std::size_t>(s)].nodes)
                AddNode(model, n, glm::mat4(1), mesh, 0);
        } else {
            for (const auto& m : model.meshes)
                for (const auto& p : m.primitives)
                    AddPrimitive(model, p, glm::mat4(1), mesh);
        }
    } catch (const Bad& b) {
        error = b.what;
        return std::nullopt;
    }
    if (mesh.indices.empty()) {
        error = "no triangles (expected a mesh with at least one)";
        return std::nullopt;
    }
    return mesh;
}

std::optional<MeshData> LoadModelOf(const std::string& assetRoot, const MeshRenderer& renderer,
                                    std::string& error) {
    const std::string path = assetRoot + "/" + renderer.mesh;
    std::string why;
    auto mesh = LoadGltfMesh(path, why);
    if (!mesh)
        error = path + ": object '" + renderer.sceneObject().name() + "', key 'MeshRenderer.mesh': " + why;
    return mesh;
}

} // namespace engine::render
