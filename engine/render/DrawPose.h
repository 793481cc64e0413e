#pragma once

#include "engine/core/Color.h"

#include <glm/glm.hpp>

#include <functional>

namespace engine {
class MeshRenderer;
class SceneObject;
} // namespace engine

namespace engine::render {

// How one mesh renderer is drawn this frame; the game's looks layer may change it (a walk's
// swing, a squash, a cone's countdown) without touching the scene's state.
struct DrawPose {
    glm::mat4 model{1};
    Color color;
    float coneFill = 0; // a view fan: how much of its capture countdown has run, 0..1
};
using PoseHook = std::function<void(const MeshRenderer&, DrawPose&)>;

// How a UI picture is turned this frame; the looks layer may change it too (a reward wheel's
// pointer coasting to rest).
struct WidgetTurn {
    float degrees = 0; // about z, counter-clockwise, as its transform has it
    float smear = 0;   // degrees it swept just now: faded copies of it trail that far behind
};
using WidgetTurnHook = std::function<void(const SceneObject&, WidgetTurn&)>;

} // namespace engine::render
