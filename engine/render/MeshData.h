#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine::render {

// Triangles with a normal per vertex, in the object's own space.
struct MeshData {
    struct Vertex {
        float position[3];
        float normal[3];
    };
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
    // A colour per vertex (a model's material), multiplied by the renderer's; empty: white.
    std::vector<std::array<float, 4>> colors;
};

// The built-in shapes, centred on the origin: "cube" (1 on a side), "sphere" (1 across),
// "capsule" and "cylinder" (1 across, 2 high), "cone" (1 across at its base y = -0.5, tip at
// y = 0.5), "plane" (10 by 10 on the floor, facing up), "quad" (1 by 1, facing -Z) and "fan"
// (a floor sector of radius 1 opening along +Z, arcDegrees wide). None for another name.
std::optional<MeshData> BuiltInMesh(std::string_view name, float arcDegrees = 90);
bool IsBuiltInMesh(std::string_view name);

} // namespace engine::render
