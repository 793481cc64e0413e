#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class World;
} // namespace engine

namespace engine::render {

// A wall of the level as a box: its frame both ways and half size.
struct WallBox {
    glm::mat4 worldToBox{1}, boxToWorld{1}; // boxToWorld maps the unit box (-1..1) onto it
    glm::vec3 half{0.5f};
    glm::vec2 centre{0}; // on the floor, for a quick reach test
    float radius = 0;    // around centre, covering the box
};

// The walls of a world: static, solid, not floors, and at least 2 m high. They stop view cones
// (a crate or a barrel does not hide the floor behind it from a guard's torch) and cast the key
// light's shadows on the floor. Into out (emptied first), which keeps its room between frames.
void WallBoxes(World& world, std::vector<WallBox>& out);

} // namespace engine::render
