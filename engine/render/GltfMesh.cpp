/*
 * Turns a glTF or GLB model file into one flat MeshData of positions, normals, vertex colours and
 * indices. LoadGltfMesh reads the bytes, bounds the nesting of their JSON and checks the files its
 * buffers name before tinygltf parses the model; it then walks the default scene's nodes,
 * multiplying transforms down the tree, and appends each primitive to the same mesh. The helpers
 * report a model they refuse by throwing Bad, which LoadGltfMesh catches and turns into its error
 * text, so its callers get an empty optional. LoadModelFile and LoadModelOf wrap it for names
 * relative to the assets folder.
 */
#include "engine/render/GltfMesh.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/SceneObject.h"
#include "engine/render/AssetPath.h"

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

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace engine::render {

namespace {

// Thrown by the helpers below to refuse a model; its text becomes the caller's error as it stands.
// It does not derive from std::exception, so a new call to a throwing helper needs a handler for
// Bad itself.
struct Bad {
    std::string what;
};

// The length test comes first: for a string shorter than the ending the subtraction would wrap and
// substr would throw. Case counts, so "a.GLB" does not end in ".glb".
bool EndsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// No model of the game comes near these; they keep a hostile file from taking the memory.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;
// Applied to each primitive on its own, not to the sum over the model: 1048576 vertices, and three
// times as many indices.
constexpr std::size_t kMaxElements = 1u << 20;
constexpr int kMaxJsonDepth = 64;
constexpr int kMaxNodeDepth = 64;

// The bytes of element i of an accessor, checked against its view and buffer without a sum
// that could wrap around.
const unsigned char* Element(const tinygltf::Model& m, const tinygltf::Accessor& a, std::size_t i,
                             std::size_t elementSize, const char* what) {
    // A sparse accessor keeps replacement values apart from its view; reading the view alone would
    // give wrong numbers silently.
    if (a.sparse.isSparse) throw Bad{std::string(what) + " is a sparse accessor (not supported)"};
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size()))
        throw Bad{std::string(what) + " has no buffer view"};
    const tinygltf::BufferView& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size()))
        throw Bad{std::string(what) + " has no buffer"};
    const auto& data = m.buffers[static_cast<std::size_t>(v.buffer)].data;
    // A stride of zero means the elements are tightly packed, so each starts where the last one
    // ended.
    const std::size_t stride = v.byteStride ? v.byteStride : elementSize;
    // Each subtraction relies on the test before it having shown that it cannot go below zero, so
    // the order matters. The last test finds the highest index that fits: a 36-byte view of
    // 12-byte elements at offset 0 and stride 12 gives (36 - 0 - 12) / 12 = 2, so element 2 is
    // read and element 3 refused.
    if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset ||
        a.byteOffset > v.byteLength || elementSize > v.byteLength - a.byteOffset ||
        i > (v.byteLength - a.byteOffset - elementSize) / stride)
        throw Bad{std::string(what) + " reads past the end of its buffer"};
    return data.data() + v.byteOffset + a.byteOffset + i * stride;
}

glm::vec3 Vec3(const tinygltf::Model& m, const tinygltf::Accessor& a, std::size_t i, const char* what) {
    float f[3];
    // Copied rather than cast, since the bytes in the buffer need not be aligned for a float.
    std::memcpy(f, Element(m, a, i, sizeof f, what), sizeof f);
    return {f[0], f[1], f[2]};
}

// Widens an index of one, two or four bytes to 32 bits. The value is still relative to its own
// primitive; AddPrimitive checks it against the vertex count and shifts it.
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

// The type test here is what lets Vec3 read twelve bytes an element without asking again. The
// reference points into the model, which must outlive it.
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
    // glTF stores the matrix column by column, as glm does, so the sixteen numbers are copied in
    // order. A node with a matrix has its separate translation, rotation and scale ignored.
    if (n.matrix.size() == 16) {
        glm::mat4 m;
        for (int i = 0; i < 16; ++i)
            glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
        return m;
    }
    // Parts the node leaves out have empty arrays and keep the identity. The product is
    // translation * rotation * scale, so a vertex is scaled first and moved last: with scale 2 and
    // translation (1, 0, 0), the point (1, 0, 0) lands at (3, 0, 0).
    glm::mat4 m(1);
    if (n.translation.size() == 3)
        m = glm::translate(m, glm::vec3(static_cast<float>(n.translation[0]),
                                        static_cast<float>(n.translation[1]),
                                        static_cast<float>(n.translation[2])));
    // glTF writes a quaternion as x, y, z, w while glm's constructor takes w first, hence element
    // 3 leading.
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
    // A mode of -1 is one the file did not set, and glTF's default is triangles.
    if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) throw Bad{"a primitive is not made of triangles"};
    const tinygltf::Accessor& pos = AttributeOf(model, p, "POSITION");
    const tinygltf::Accessor& nor = AttributeOf(model, p, "NORMAL");
    if (nor.count != pos.count) throw Bad{"NORMAL and POSITION differ in count"};
    if (pos.count > kMaxElements)
        throw Bad{"POSITION has more than " + std::to_string(kMaxElements) + " vertices"};
    // White stays when the primitive has no material or the factor does not have four parts.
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
    // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling: a scale
    // of (2, 1, 1) stretches positions along x but halves a normal's x. The mat3 drops the
    // translation, which must not move a direction.
    const glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(at)));
    // Taken before this primitive's vertices are added, since its indices count from its own first
    // vertex: with 24 vertices already in the mesh, index 3 becomes 27.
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
        if (ind.count > 3 * kMaxElements)
            throw Bad{"the indices are more than " + std::to_string(3 * kMaxElements)};
        for (std::size_t i = 0; i < ind.count; ++i) {
            const std::uint32_t k = Index(model, ind, i);
            // Tested before the shift by base; afterwards a bad index could land on another
            // primitive's vertex and go unnoticed.
            if (k >= pos.count) throw Bad{"an index is past the last vertex"};
            out.indices.push_back(base + k);
        }
    } else {
        // Without indices the vertices are taken in order, each three in a row making a triangle.
        if (pos.count % 3 != 0) throw Bad{"the vertex count is not a whole number of triangles"};
        for (std::size_t i = 0; i < pos.count; ++i)
            out.indices.push_back(base + static_cast<std::uint32_t>(i));
    }
}

// Each node is placed once: glTF's nodes form trees, and a node reached again (children shared
// between parents, or a cycle) would be drawn again, or forever.
void AddNode(const tinygltf::Model& model, int index, const glm::mat4& parent, MeshData& out,
             std::vector<bool>& placed, int depth) {
    if (index < 0 || index >= static_cast<int>(model.nodes.size())) throw Bad{"a node index is out of range"};
    if (placed[static_cast<std::size_t>(index)])
        throw Bad{"node " + std::to_string(index) + " is reached twice (a node has one parent and no cycle)"};
    // Bounds the recursion. A scene's root starts at depth 0, so depth 64 is still accepted and 65
    // refused.
    if (depth > kMaxNodeDepth) throw Bad{"the node tree is deeper than " + std::to_string(kMaxNodeDepth)};
    placed[static_cast<std::size_t>(index)] = true;
    const tinygltf::Node& n = model.nodes[static_cast<std::size_t>(index)];
    // The parent's matrix stands on the left, so a vertex goes through the node's own transform
    // first and then through its ancestors'.
    const glm::mat4 at = parent * LocalMatrix(n);
    if (n.mesh >= 0) {
        if (n.mesh >= static_cast<int>(model.meshes.size())) throw Bad{"a node names no mesh"};
        for (const auto& p : model.meshes[static_cast<std::size_t>(n.mesh)].primitives)
            AddPrimitive(model, p, at, out);
    }
    for (int c : n.children)
        AddNode(model, c, at, out, placed, depth + 1);
}

// How deep the JSON text nests its arrays and objects, counted before any parser recurses into it.
bool NestsWithin(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so that an escaped quote does not end the
            // string and expose brackets inside it to the count.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Returns at the first bracket over the limit: {"a":[[1]]} reaches depth 3 and passes
            // a limit of 3 but not of 2.
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            // Unbalanced closings may take the depth below zero; whether the text is valid JSON is
            // left to the parser.
            --depth;
        }
    }
    return true;
}

// Replaces each % followed by two hex digits with that byte, so "a%20b" becomes "a b". A % without
// two digits after it is kept as it is. It makes one pass: "%252e" gives "%2e", not a dot.
std::string PercentDecoded(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Every buffer a model names by file stays inside the assets folder and is a regular file; the
// JSON itself is left to tinygltf.
void CheckBufferFiles(std::string_view json, const std::filesystem::path& dir) {
    // Parsed without exceptions: malformed text gives a value that is no object, and the return
    // below leaves the complaint to tinygltf.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (!doc.is_object() || !doc.contains("buffers") || !doc["buffers"].is_array()) return;
    for (std::size_t i = 0; i < doc["buffers"].size(); ++i) {
        const auto& b = doc["buffers"][i];
        if (!b.is_object() || !b.contains("uri") || !b["uri"].is_string()) continue;
        const std::string uri = b["uri"].get<std::string>();
        // A data URI carries its bytes in the JSON itself, so there is no file to check.
        if (uri.rfind("data:", 0) == 0) continue;
        const std::string key = "buffer " + std::to_string(i) + " 'uri': ";
        std::string why;
        // The decoded name is the one tested, because an escaped ".." would otherwise pass as
        // ordinary characters.
        if (!StaysInside(PercentDecoded(uri), why)) throw Bad{key + why};
        std::error_code ec;
        if (!std::filesystem::is_regular_file(dir / PercentDecoded(uri), ec))
            throw Bad{key + "'" + uri + "' is not a regular file beside the model"};
    }
}

// tinygltf reads buffer files only through these: regular files inside the assets folder, of
// a bounded size.
struct ModelFiles {
    std::string root;

    // Shared by Exists and Read, so both apply the same conditions. A file whose size cannot be
    // read is refused through ec.
    bool Allowed(const std::string& path) const {
        std::error_code ec;
        return std::filesystem::is_regular_file(path, ec) && LiesUnder(path, root) &&
               std::filesystem::file_size(path, ec) <= kMaxFileBytes && !ec;
    }
    // tinygltf's callbacks are plain functions; `self` is the ModelFiles given to SetFsCallbacks,
    // which must stay alive while the loader runs.
    static bool Exists(const std::string& path, void* self) {
        return static_cast<ModelFiles*>(self)->Allowed(path);
    }
    // Returns the path unchanged, so no '~' or environment variable is expanded in it.
    static std::string Expand(const std::string& path, void*) { return path; }
    static bool Read(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* self) {
        if (!static_cast<ModelFiles*>(self)->Allowed(path)) {
            if (err) *err += path + " is not a regular file inside the assets folder";
            return false;
        }
        std::ifstream in(path, std::ios::binary);
        out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return !in.bad();
    }
    static bool Write(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
        if (err) *err += "models are not written";
        return false;
    }
};

// The JSON of a .glb: its first chunk, when the header says it is one.
std::string_view GlbJson(const std::vector<unsigned char>& bytes) {
    // A .glb opens with a 12-byte header, then the first chunk's length at byte 12, its type at 16
    // and its data at 20. The size test must precede the comparisons, which read up to byte 19.
    if (bytes.size() < 20 || std::memcmp(bytes.data(), "glTF", 4) != 0 ||
        std::memcmp(bytes.data() + 16, "JSON", 4) != 0)
        return {};
    std::uint32_t length = 0;
    std::memcpy(&length, bytes.data() + 12, 4);
    // The subtraction cannot wrap after the size test above. An empty result passes the nesting
    // and buffer checks, and tinygltf then reports the broken file from the full bytes.
    if (length > bytes.size() - 20) return {};
    // A view into the caller's bytes, valid as long as that vector is neither changed nor
    // destroyed.
    return {reinterpret_cast<const char*>(bytes.data() + 20), length};
}

} // namespace

bool IsModelFile(std::string_view name) {
    return EndsWith(name, ".gltf") || EndsWith(name, ".glb");
}

std::optional<MeshData> LoadGltfMesh(const std::string& path, const std::string& root, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = std::filesystem::exists(path, ec) ? "not a regular file" : "no such file";
        return std::nullopt;
    }
    // The size is asked before the file is read, so an oversized one costs no memory.
    if (std::filesystem::file_size(path, ec) > kMaxFileBytes || ec) {
        error = "larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB";
        return std::nullopt;
    }
    std::vector<unsigned char> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const bool binary = EndsWith(path, ".glb");
    const std::string_view json =
        binary ? GlbJson(bytes) : std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Must come before CheckBufferFiles and tinygltf, which both parse this JSON.
    if (!NestsWithin(json, kMaxJsonDepth)) {
        error =
            "not a glTF 2.0 model: its JSON nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return std::nullopt;
    }
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    tinygltf::Model model;
    tinygltf::TinyGLTF loader;
    // Accepts every image without decoding it, so that a model with textures loads for its
    // geometry instead of failing.
    loader.SetImageLoader([](tinygltf::Image*, const int, std::string*, std::string*, int, int,
                             const unsigned char*, int, void*) { return true; },
                          nullptr);
    ModelFiles files{root};
    loader.SetFsCallbacks(
        {&ModelFiles::Exists, &ModelFiles::Expand, &ModelFiles::Read, &ModelFiles::Write, &files});
    std::string err, warn;
    bool ok = false;
    try {
        CheckBufferFiles(json, dir);
        ok = binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                                  static_cast<unsigned int>(bytes.size()), dir.string())
                    : loader.LoadASCIIFromString(&model, &err, &warn, json.data(),
                                                 static_cast<unsigned int>(json.size()), dir.string());
    } catch (const Bad& b) {
        error = b.what;
        return std::nullopt;
    } catch (const std::exception& e) {
        // Leaves ok false, so an exception from the parsers ends in the same message as an
        // ordinary failed load.
        err = e.what();
    }
    if (!ok) {
        // Trailing line breaks and spaces are cut so the reason fits into a one-line message.
        while (!err.empty() && (err.back() == '\n' || err.back() == ' '))
            err.pop_back();
        error = "not a glTF 2.0 model: " + (err.empty() ? std::string("unreadable") : err);
        return std::nullopt;
    }
    MeshData mesh;
    try {
        if (!model.scenes.empty()) {
            // Without a default scene the first one is used.
            const int s = model.defaultScene >= 0 ? model.defaultScene : 0;
            if (s >= static_cast<int>(model.scenes.size())) throw Bad{"the default scene is out of range"};
            // One list for all the roots, so a node reached from two of them is refused as well.
            std::vector<bool> placed(model.nodes.size());
            for (int n : model.scenes[static_cast<std::size_t>(s)].nodes)
                AddNode(model, n, glm::mat4(1), mesh, placed, 0);
        } else {
            // A file may have meshes and no scene; each mesh is then added once, untransformed.
            for (const auto& m : model.meshes)
                for (const auto& p : m.primitives)
                    AddPrimitive(model, p, glm::mat4(1), mesh);
        }
    } catch (const Bad& b) {
        error = b.what;
        return std::nullopt;
    }
    // Reached by a model that is valid but draws nothing, such as a scene whose nodes have no
    // meshes.
    if (mesh.indices.empty()) {
        error = "no triangles (expected a mesh with at least one)";
        return std::nullopt;
    }
    return mesh;
}

std::optional<MeshData> LoadModelFile(const std::string& assetRoot, const std::string& name,
                                      std::string& error) {
    // StaysInside writes its reason straight into error, and the file system is not touched for a
    // refused name.
    if (!StaysInside(name, error)) return std::nullopt;
    return LoadGltfMesh(assetRoot + "/" + name, assetRoot, error);
}

std::optional<MeshData> LoadModelOf(const std::string& assetRoot, const MeshRenderer& renderer,
                                    std::string& error) {
    // The bare reason is kept apart because the message puts the file, object and key before it;
    // on success error is left as it was.
    std::string why;
    auto mesh = LoadModelFile(assetRoot, renderer.mesh, why);
    if (!mesh)
        error = assetRoot + "/" + renderer.mesh + ": object '" + renderer.sceneObject().name() +
                "', key 'MeshRenderer.mesh': " + why;
    return mesh;
}

} // namespace engine::render
