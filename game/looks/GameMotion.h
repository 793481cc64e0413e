#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/DrawPose.h"
#include "game/looks/WheelSpin.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {
class World;
class MeshRenderer;
} // namespace engine

class Alarm;
class Coin;
class Enemy;

namespace engine::render {
class GlRenderer;
class SceneRenderer;
} // namespace engine::render

namespace app::looks {

// How things move on screen: walk cycles from the animators' speed, a squash and a puff on
// disguise, the cage's drop, coins spinning and bursting, the alarm's turning reflector, and each guard's
// cone filling with its capture countdown, the reward wheel's pointer coasting to rest. Drawing only: it
// reads the game's state and changes poses at draw time, never a transform or a field.
class GameMotion {
public:
    // The renderer's hooks, to this layer.
    void Attach(engine::render::SceneRenderer& renderer);
    // Once a frame before drawing.
    void FrameStep(engine::World& world);
    // The renderer's pose hook.
    void Pose(const engine::MeshRenderer& r, engine::render::DrawPose& pose) const;
    // The renderer's hook for turned UI pictures.
    void Turn(const engine::SceneObject& picture, engine::render::WidgetTurn& turn) const;
    // Puffs and bursts, in the world pass.
    void DrawEffects(engine::render::GlRenderer& gl, const glm::mat4& view) const;
    // Over the UI: the burst of confetti when a level is complete.
    void DrawOverlay(engine::render::GlRenderer& gl) const;

private:
    struct Adjust {
        glm::mat4 before{1}; // in the world, applied after the renderer's own matrix
        glm::mat4 after{1};  // in the renderer's own space
        float coneFill = -1;
        std::uint64_t frame = 0; // the frame it was made for
    };
    struct Burst {
        glm::vec3 at;
        double start;
        bool puff; // a disguise's smoke, else a coin's sparks
    };
    struct Flag {
        bool state = false;
        double since = 0;
    };
    // Seconds since `state` of the thing at `key` last changed (large when it never did).
    double Since(const void* key, bool state);
    void Walk(engine::SceneObject& character, float speed, float dt);
    // This frame's adjustment of r, fresh at its first ask in the frame.
    Adjust& AdjustOf(const engine::MeshRenderer& r);
    static constexpr std::size_t kMostAdjusted = 4096;

    double now_ = 0, last_ = -1;
    std::uint64_t frame_ = 0;
    double completeFor_ = -1; // seconds the level-complete panel has shown; -1: not shown
    engine::Vector2 screen_;
    std::unordered_map<const engine::MeshRenderer*, Adjust> adjust_;
    std::unordered_map<const engine::SceneObject*, float> phase_;
    std::unordered_map<const void*, Flag> flags_;
    std::vector<std::pair<engine::Ref<engine::SceneObject>, glm::vec3>> coins_;
    std::vector<Burst> bursts_;
    std::vector<glm::vec3> alarms_; // where a sounding alarm's lamp is
    // Scratch of each frame, its room kept from frame to frame.
    std::vector<std::pair<engine::Ref<engine::SceneObject>, glm::vec3>> coinsNow_;
    std::vector<Enemy*> enemies_;
    std::vector<Coin*> coinList_;
    std::vector<Alarm*> alarmList_;
    // The reward wheel's arrow while it shows, the pointer drawn for it, and its smear.
    const engine::SceneObject* wheelArrow_ = nullptr;
    WheelSpin wheel_;
    float wheelTurn_ = 0, wheelSmear_ = 0;
};

} // namespace app::looks
