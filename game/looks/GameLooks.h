#pragma once

#include "engine/core/Color.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/Ref.h"
#include "game/looks/Feedback.h"
#include "game/looks/HudPainter.h"

#include <utility>
#include <vector>

namespace engine {
class World;
class BoxCollider;
} // namespace engine
class CCTVCam;
class Enemy;
class HackingPoint;
namespace engine::render {
class GlRenderer;
} // namespace engine::render

namespace app::looks {

// What the game's state means on screen. Before each picture it dresses the meshes: a guard's
// and a camera's floor fan turn red while they see the player, a carried prop blinks, a
// finished panel's lamp turns green, and walls between the camera and the player
// turn see-through. After the picture it draws the HUD (Feedback, HudPainter). It changes only
// how things look, never what the game does; the window and the browser both use it.
class GameLooks {
public:
    void Apply(engine::World& world);
    // Over the finished scene picture, in the UI's screen units.
    void DrawOverlay(engine::World& world, engine::render::GlRenderer& gl);

    const HudState& hud() const { return hud_; }
    // Where the HUD bar's first row starts from the left (HudPainter::rowLeft).
    void SetRowLeft(float x) { painter_.rowLeft = x; }

private:
    void Blink(engine::World& world);
    void SeeThroughWalls(engine::World& world);
    void MarkPanels(engine::World& world);

    struct Saved {
        engine::Ref<engine::MeshRenderer> renderer;
        bool emissive = false;
        engine::Color color;
        bool transparent = false;
    };
    // The carried prop's renderers with their own look; handles, as a prop may go.
    std::vector<Saved> blinking_;
    // Walls drawn see-through this frame, with their own look to go back to.
    std::vector<Saved> faded_;
    // Scratch of each frame, its room kept from frame to frame.
    std::vector<Saved> blinkingNow_;
    std::vector<Enemy*> enemies_;
    std::vector<CCTVCam*> cameras_;
    std::vector<HackingPoint*> panels_;
    std::vector<engine::BoxCollider*> boxes_;
    Feedback feedback_;
    HudPainter painter_;
    HudState hud_;
};

} // namespace app::looks
