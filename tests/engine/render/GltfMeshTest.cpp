#include "engine/render/GltfMesh.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

using namespace engine::render;

// The shipped barrel: 1 across, standing on the floor, 1 high; unit normals; its three parts'
// base colours reach the vertices.
class GltfMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/decoy-gltf-XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string dir_;
};

TEST_F(GltfMeshTest, TheShippedBarrelLoadsWithItsSizeNormalsAndColours) {
    std::string error;
    auto m = LoadGltfMesh(DECOY_SOURCE_DIR "/assets/models/barrel.gltf", error);
    ASSERT_TRUE(m) << error;
    ASSERT_FALSE(m->indices.empty());
    EXPECT_EQ(m->indices.size() % 3, 0u);
    ASSERT_EQ(m->colors.size(), m->vertices.size());
    float maxR = 0, minY = 1e9f, maxY = -1e9f;
    for (auto& v : m->vertices) {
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
    std::set<std::array<float, 4>> colours(m->colors.begin(), m->colors.end());
    EXPECT_EQ(colours.size(), 3u);
    EXPECT_TRUE(std::any_of(colours.begin(), colours.end(), [](const std::array<float, 4>& c) {
        return std::fabs(c[0] - 0x3f / 255.0f) < 1e-3f && std::fabs(c[1] - 0x7f / 255.0f) < 1e-3f &&
               std::fabs(c[2] - 0x6e / 255.0f) < 1e-3f;
    })) << "no stave colour (#3f7f6e)";
}

// Each broken file is refused with a reason; through a MeshRenderer the message names the file,
// the object and the key.
TEST_F(GltfMeshTest, BrokenModelIsALoadErrorNamingFileObjectAndKey) {
    const char* triangle =
        R"("buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}],
        "bufferViews": [{"buffer": 0, "byteLength": 36}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0,0,0], "max": [1,1,0]}])";
    struct Case {
        const char* name;
        std::string text; // empty: no file at all
        const char* reason;
    };
    const Case cases[] = {
        {"missing.gltf", "", "no such file"},
        {"notjson.gltf", "{ this is not json", "not a glTF 2.0 model"},
        {"nonormals.gltf",
         std::string(
             R"({"asset": {"version": "2.0"}, "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],)") +
             triangle + "}",
         "a primitive has no NORMAL"},
        {"shortbuffer.gltf",
         std::string(
             R"({"asset": {"version": "2.0"}, "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1}}]}],
            "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}],
            "bufferViews": [{"buffer": 0, "byteLength": 36}],
            "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0,0,0], "max": [1,1,0]},
                          {"bufferView": 0, "byteOffset": 12, "componentType": 5126, "count": 3, "type": "VEC3"}]})"),
         "NORMAL reads past the end of its buffer"},
    };
    engine::World world;
    world.MakeCurrent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.text.empty()) std::ofstream(dir_ + "/" + c.name) << c.text;
        auto* r = world.CreateObject("Barrel")->AddComponent<engine::MeshRenderer>();
        r->mesh = c.name;
        std::string error;
        EXPECT_FALSE(LoadModelOf(dir_, *r, error));
        EXPECT_EQ(error.rfind(dir_ + "/" + c.name + ": object 'Barrel', key 'MeshRenderer.mesh': ", 0), 0u)
            << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

} // namespace
