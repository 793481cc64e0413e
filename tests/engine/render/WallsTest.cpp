// Walls as the picture sees them: which boxes count and how far a look reaches past them.
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/GltfMesh.h"
#include "engine/render/ViewCone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

using namespace engine;
using namespace engine::render;

// A world with a wall 4 wide along x at z = 4 (2.5 high, 1 deep), and the things that do not
// count: a crate, a trigger, a floor and a box that moves.
struct Room {
    World world;
    Room() {
        world.MakeCurrent();
        auto box = [&](const char* name, Vector3 at, Vector3 size) {
            SceneObject* sceneObj = world.CreateObject(name);
            sceneObj->transform().SetPosition(at);
            auto* b = sceneObj->AddComponent<BoxCollider>();
            b->size = size;
            return b;
        };
        box("Wall", {1, 1.25f, 4}, {4, 2.5f, 1});
        box("Crate", {-3, 0.5f, 3}, {1, 1, 1});
        box("Sensor", {-6, 1.25f, 3}, {1, 2.5f, 1})->isTrigger = true;
        box("Floor", {0, -0.1f, 0}, {40, 0.2f, 40})->walkable = true;
        BoxCollider* moving = box("Cart", {6, 1.25f, 3}, {1, 2.5f, 1});
        moving->sceneObject().AddComponent<Rigidbody>()->isKinematic = true;
    }
    std::vector<WallBox> Walls() {
        std::vector<WallBox> walls(2); // the list is emptied first
        WallBoxes(world, walls);
        return walls;
    }
};

TEST(WallsTest, OnlyStaticSolidBoxesAtLeastWallHighCount) {
    Room room;
    const auto walls = room.Walls();
    ASSERT_EQ(walls.size(), 1u);
    EXPECT_NEAR(walls[0].centre.x, 1, 1e-5f);
    EXPECT_NEAR(walls[0].centre.y, 4, 1e-5f);
}

TEST(WallsTest, ARayOnTheFloorStopsAtTheWallsNearFace) {
    Room room;
    const auto walls = room.Walls();
    const glm::vec3 eye{0, 0.04f, 0};
    struct Case {
        const char* what;
        glm::vec3 from, direction;
        float reach, expected;
    } cases[] = {
        {"straight at it", eye, {0, 0, 1}, 8, 3.5f},
        {"slanting at it", eye, glm::normalize(glm::vec3{0.5f, 0, 1}), 8, 3.5f * std::sqrt(1.25f)},
        {"past its end", eye, glm::normalize(glm::vec3{-1, 0, 1}), 8, 8},
        {"short of it", eye, {0, 0, 1}, 3, 3},
        {"away from it", eye, {0, 0, -1}, 8, 8},
        {"from inside it (a camera on its wall)", {1, 0.04f, 4}, {0, 0, 1}, 8, 8},
        {"above it", {0, 3, 0}, {0, 0, 1}, 8, 8},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ConeRay(c.from, c.direction, c.reach, walls), c.expected, 1e-4f) << c.what;
}

TEST(WallsTest, TheConeEndsAtTheWallAndFillsFromTheEyeOut) {
    Room room;
    const auto walls = room.Walls();
    const Color watch{1, 1, 0, 0.5f}, red{1, 0, 0, 0.5f};
    std::vector<ConeVertex> plain, filling;
    ViewConeTriangles({0, 0.04f, 0}, {0, 0, 8}, 90, watch, 0, red, walls, plain);
    ASSERT_FALSE(plain.empty());
    float farthestBehind = 0;
    for (const ConeVertex& v : plain)
        if (v.position.x > -1 && v.position.x < 3) farthestBehind = std::fmax(farthestBehind, v.position.z);
    EXPECT_LE(farthestBehind, 3.5f + 1e-4f) << "the cone reached past the wall";
    for (const ConeVertex& v : plain)
        EXPECT_LE(glm::length(glm::vec2(v.position.x, v.position.z)), 8 + 1e-4f);
    // Half the countdown run: a red fan on top reaching half the way.
    filling = plain; // the list is emptied first
    ViewConeTriangles({0, 0.04f, 0}, {0, 0, 8}, 90, watch, 0.5f, red, walls, filling);
    ASSERT_EQ(filling.size(), 2 * plain.size());
    for (std::size_t i = plain.size(); i < filling.size(); ++i) {
        EXPECT_EQ(filling[i].color.g, 0);
        EXPECT_LE(glm::length(glm::vec2(filling[i].position.x, filling[i].position.z)), 4 + 1e-4f);
    }
}

// Every authored model loads through the game's loader, with a colour on each vertex and the
// few hundred triangles that keep the browser build small.
TEST(WallsTest, EveryAuthoredModelLoadsSmallAndColoured) {
    int models = 0;
    for (const auto& f : std::filesystem::directory_iterator(DECOY_SOURCE_DIR "/assets/models")) {
        if (f.path().extension() != ".gltf") continue;
        SCOPED_TRACE(f.path().filename().string());
        std::string error;
        auto m = LoadGltfMesh(f.path().string(), DECOY_SOURCE_DIR "/assets", error);
        ASSERT_TRUE(m) << error;
        EXPECT_EQ(m->colors.size(), m->vertices.size());
        EXPECT_GT(m->indices.size(), 0u);
        EXPECT_LE(m->indices.size() / 3, 500u);
        ++models;
    }
    EXPECT_GE(models, 15);
}

} // namespace
