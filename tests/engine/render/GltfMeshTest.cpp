/*
 * Writes small glTF models into a temporary folder, loads them and checks either the mesh or the
 * wording of the refusal. Model() puts together a sound one-triangle file from replaceable pieces,
 * and most broken cases swap just one piece, so the refusal can be traced to that change. The
 * loaders take a root folder that a model and its buffers must stay inside; SetUp therefore makes
 * an assets folder to serve as the root and a sibling folder with loadable files to reach for. The
 * shipped barrel is checked as a real model, and the last test goes through a MeshRenderer to see
 * the full message.
 */
#include "engine/render/GltfMesh.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

using namespace engine::render;

class GltfMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the X's in place, so the template has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/decoy-gltf-XXXXXX";
        top_ = mkdtemp(tmpl);
        dir_ = top_ + "/assets";
        std::filesystem::create_directories(dir_);
        // Beside the assets folder: a model and a buffer that load, were they let in.
        std::filesystem::create_directories(top_ + "/outside");
        // The - 1 drops the zero that ends the string literal, leaving the 72 bytes the model
        // declares.
        std::ofstream(top_ + "/outside/data.bin", std::ios::binary).write(kTriangle, sizeof kTriangle - 1);
        std::ofstream(top_ + "/outside/x.gltf") << Model(R"("uri": "data.bin")");
    }
    void TearDown() override { std::filesystem::remove_all(top_); }

    // A triangle's positions, then its normals (72 bytes), as base64 and as bytes.
    static constexpr const char* kBase64 =
        "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/";
    // Kept as an array, not a pointer, so that sizeof gives its length; strlen would stop at the
    // first zero byte.
    static constexpr char kTriangle[] =
        "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x80\x3f\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x80\x3f"
        "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x80\x3f\0\0\0\0\0\0\0\0\0\0\x80\x3f\0\0\0\0"
        "\0\0\0\0\0\0\x80\x3f";
    // A one-triangle model whose buffer is given by buffer (its "uri"), with extra top-level
    // members, or another scene, view or accessor.
    static std::string Model(const std::string& buffer, const std::string& extra = "",
                             const std::string& view = R"({"buffer": 0, "byteLength": 72})",
                             const std::string& position =
                                 R"({"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"})") {
        // Three VEC3 floats take 36 bytes, so the normals start at byte 36 of the 72. The extra
        // text goes last and must begin with its own comma. When it holds "nodes" or "scenes" it
        // repeats a key written above, and the graph cases need the later one to be the one read.
        return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
            "nodes": [{"mesh": 0}], "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}}]}],
            "buffers": [{"byteLength": 72, )" +
               buffer + R"(}], "bufferViews": [)" + view + R"(], "accessors": [)" + position +
               R"(, {"bufferView": 0, "byteOffset": 36, "componentType": 5126, "count": 3, "type": "VEC3"}])" +
               extra + "}";
    }
    // Gives the whole "uri" member, ready to pass as Model's buffer, so that a test needs no
    // second file.
    static std::string Embedded() {
        return std::string(R"("uri": "data:application/octet-stream;base64,)") + kBase64 + "\"";
    }

    // top_ is the whole temporary tree, removed at the end; dir_ is the assets folder within it,
    // the root that most loads are given.
    std::string top_, dir_;
};

// The shipped barrel: 1 across, standing on the floor, 1 high; unit normals; its three parts'
// base colours reach the vertices.
TEST_F(GltfMeshTest, TheShippedBarrelLoadsWithItsSizeNormalsAndColours) {
    std::string error;
    auto m = LoadModelFile(DECOY_SOURCE_DIR "/assets", "models/barrel.gltf", error);
    ASSERT_TRUE(m) << error;
    ASSERT_FALSE(m->indices.empty());
    EXPECT_EQ(m->indices.size() % 3, 0u);
    ASSERT_EQ(m->colors.size(), m->vertices.size());
    float maxR = 0, minY = 1e9f, maxY = -1e9f;
    for (auto& v : m->vertices) {
        // Distance from the upright axis through the origin, so the widest point of a centred
        // barrel 1 across gives 0.5.
        maxR = std::fmax(maxR, std::hypot(v.position[0], v.position[2]));
        minY = std::fmin(minY, v.position[1]);
        maxY = std::fmax(maxY, v.position[1]);
        EXPECT_NEAR(
            std::sqrt(v.normal[0] * v.normal[0] + v.normal[1] * v.normal[1] + v.normal[2] * v.normal[2]), 1,
            1e-3f);
    }
    EXPECT_NEAR(maxR, 0.5f, 1e-3f); // the bulge
    EXPECT_NEAR(minY, 0, 1e-4f);
    EXPECT_NEAR(maxY, 1, 1e-4f);
    for (auto i : m->indices)
        ASSERT_LT(i, m->vertices.size());
    // The set folds equal colours together: three entries mean that the parts kept different
    // colours and that none were blended.
    std::set<std::array<float, 4>> colours(m->colors.begin(), m->colors.end());
    EXPECT_EQ(colours.size(), 3u);
    EXPECT_TRUE(std::any_of(colours.begin(), colours.end(), [](const std::array<float, 4>& c) {
        // The tolerance of 0.001 is less than one step of a colour byte (1/255, about 0.0039), so
        // even the neighbouring value fails.
        return std::fabs(c[0] - 0x3f / 255.0f) < 1e-3f && std::fabs(c[1] - 0x7f / 255.0f) < 1e-3f &&
               std::fabs(c[2] - 0x6e / 255.0f) < 1e-3f;
    })) << "no stave colour (#3f7f6e)";
}

TEST_F(GltfMeshTest, TheFixtureModelsLoad) {
    std::string error;
    std::ofstream(dir_ + "/ok.gltf") << Model(Embedded());
    EXPECT_TRUE(LoadModelFile(dir_, "ok.gltf", error)) << error;
    // The same file is refused below when the root is dir_. That it loads with top_ as the root
    // shows that its place is the reason, not its content.
    EXPECT_TRUE(LoadGltfMesh(top_ + "/outside/x.gltf", top_, error)) << error;
}

// Each broken or hostile file is refused with a reason; through a MeshRenderer the message names
// the file, the object and the key.
TEST_F(GltfMeshTest, BrokenModelIsALoadErrorNamingFileObjectAndKey) {
    const char* triangle =
        R"("buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}],
        "bufferViews": [{"buffer": 0, "byteLength": 36}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0,0,0], "max": [1,1,0]}])";
    // Nodes in levels of two, each node the parent of both nodes of the next level: a graph of
    // 60 nodes with 2^30 paths through it.
    std::string dag = R"(, "nodes": [)";
    // Nodes 2k and 2k + 1 share the children 2k + 2 and 2k + 3: 0 and 1 both lead to 2 and 3, and
    // 56 and 57 to the leaves 58 and 59. A walk that did not notice repeats would take every path.
    for (int i = 0; i < 60; ++i)
        dag += (i ? "," : "") + (i >= 58 ? std::string(R"({"mesh": 0})")
                                         : R"({"children": [)" + std::to_string(i / 2 * 2 + 2) + "," +
                                               std::to_string(i / 2 * 2 + 3) + "]}");
    dag += R"(], "scenes": [{"nodes": [0, 1]}])";
    // The brackets balance, so depth is the only thing wrong with this JSON. A parser that
    // recursed once per bracket would go 100000 calls deep.
    const std::string deep = R"({"asset": {"version": "2.0"}, "extras": )" + std::string(100000, '[') +
                             std::string(100000, ']') + "}";
    std::string glb = "glTF";
    // Copies the number in the machine's byte order, which on a little-endian one is the order GLB
    // uses.
    auto u32 = [&](std::uint32_t v) { glb.append(reinterpret_cast<const char*>(&v), 4); };
    u32(2);
    // The total length counts the 12-byte file header and the 8-byte chunk header (20 together)
    // before the JSON.
    u32(static_cast<std::uint32_t>(20 + deep.size()));
    u32(static_cast<std::uint32_t>(deep.size()));
    glb += "JSON" + deep;
    struct Case {
        // Serves as the file's name under dir_ and as the renderer's mesh key. The two outside
        // paths have no text because SetUp has already written that file.
        std::string name;
        std::string text; // empty: no file at all
        const char* reason;
    };
    // The numbers are picked to pass a careless sum. 18446744073709551604 is 2^64 - 12: adding the
    // accessor's 36 bytes wraps to 24, and adding the view's 72 wraps to 60, both within the
    // buffer. The huge count is 2^62, which times 12 bytes a vertex wraps to 0. In
    // shortbuffer.gltf nothing wraps: 48 + 36 = 84 is simply past 72. "%2E%2E" is ".." once
    // decoded, so the check has to look at the decoded path.
    const Case cases[] = {
        {"missing.gltf", "", "no such file"},
        {"notjson.gltf", "{ this is not json", "not a glTF 2.0 model"},
        {"nonormals.gltf",
         std::string(
             R"({"asset": {"version": "2.0"}, "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],)") +
             triangle + "}",
         "a primitive has no NORMAL"},
        {"shortbuffer.gltf",
         Model(Embedded(), "", R"({"buffer": 0, "byteLength": 72})",
               R"({"bufferView": 0, "byteOffset": 48, "componentType": 5126, "count": 3, "type": "VEC3"})"),
         "POSITION reads past the end of its buffer"},
        {"deep.gltf", deep, "not a glTF 2.0 model: its JSON nests deeper than 64 levels"},
        {"deep.glb", glb, "not a glTF 2.0 model: its JSON nests deeper than 64 levels"},
        {"shared.gltf", Model(Embedded(), dag), "is reached twice"},
        {"cycle.gltf", Model(Embedded(), R"(, "nodes": [{"mesh": 0, "children": [1]}, {"children": [0]}])"),
         "node 0 is reached twice"},
        // Offsets that wrap around to before the buffer, and a count that overflows with its stride.
        {"wrapping-accessor.gltf",
         Model(
             Embedded(), "", R"({"buffer": 0, "byteLength": 72})",
             R"({"bufferView": 0, "byteOffset": 18446744073709551604, "componentType": 5126, "count": 3, "type": "VEC3"})"),
         "POSITION reads past the end of its buffer"},
        {"wrapping-view.gltf",
         Model(Embedded(), "", R"({"buffer": 0, "byteOffset": 18446744073709551604, "byteLength": 72})"),
         "reads past the end of its buffer"},
        {"huge-count.gltf",
         R"({"asset": {"version": "2.0"}, "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 0}}]}],
             "buffers": [{"byteLength": 72, )" +
             Embedded() + R"(}], "bufferViews": [{"buffer": 0, "byteLength": 72}],
             "accessors": [{"bufferView": 0, "componentType": 5126, "count": 4611686018427387904, "type": "VEC3"}]})",
         "POSITION has more than 1048576 vertices"},
        {"dot.gltf", Model(R"("uri": ".")"), "buffer 0 'uri': '.' is not a regular file beside the model"},
        {"up.gltf", Model(R"("uri": "../outside/data.bin")"),
         "buffer 0 'uri': '../outside/data.bin' leaves the assets folder (no '..' allowed)"},
        {"encoded-up.gltf", Model(R"("uri": "%2E%2E/outside/data.bin")"), "leaves the assets folder"},
        {"absolute.gltf", Model(R"("uri": ")" + top_ + R"(/outside/data.bin")"), "is an absolute path"},
        {"../outside/x.gltf", "", "'../outside/x.gltf' leaves the assets folder (no '..' allowed)"},
        {top_ + "/outside/x.gltf", "", "is an absolute path"},
    };
    engine::World world;
    world.MakeCurrent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is loaded; binary mode keeps the GLB's bytes as they are.
        if (!c.text.empty()) std::ofstream(dir_ + "/" + c.name, std::ios::binary) << c.text;
        auto* r = world.CreateObject("Barrel")->AddComponent<engine::MeshRenderer>();
        r->mesh = c.name;
        std::string error;
        EXPECT_FALSE(LoadModelOf(dir_, *r, error));
        // Searching from position 0 and expecting 0 means "starts with". The prefix is the root
        // joined to the key as written, even when the key is an absolute path.
        EXPECT_EQ(error.rfind(dir_ + "/" + c.name + ": object 'Barrel', key 'MeshRenderer.mesh': ", 0), 0u)
            << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

} // namespace
