#pragma once

#include "app/frontend/InputRecorder.h"
#include "engine/core/Vector2.h"
#include "game/looks/GameLooks.h"
#include "game/looks/GameMotion.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

union SDL_Event;

namespace engine {
class World;
} // namespace engine

namespace engine::render {
class GlRenderer;
class SceneRenderer;
} // namespace engine::render

namespace app {
class Session;
}

namespace app::frontend {

// The game as a person sees and touches it, the same in the window and in the browser: the UI
// scaled to the screen, SDL's mouse and touches as the game's pointer (a further finger taps),
// a full-screen ad that takes every press, the pause menu, one game step with that input, and
// the picture with the looks layer. The platform around it owns the window or the page, the
// GL context and the loop.
class FrontEnd {
public:
    explicit FrontEnd(Session& session);
    ~FrontEnd();
    FrontEnd(const FrontEnd&) = delete;
    FrontEnd& operator=(const FrontEnd&) = delete;

    // With the session open and a GL context current: the renderer and the font. False with why.
    bool Open(const std::string& fontPath, std::string& error);
    // The key light's shadow map, this many texels a side, set before Open (0: round shadows
    // under things, for a GPU too slow for the map; also what a GPU that cannot draw one gets).
    int shadowTexels = kShadowTexels;
    static constexpr int kShadowTexels = 1024;

    // The window in points and its drawing buffer in pixels: the UI scales to fit. dpi, the
    // display's dots per inch of the drawing buffer, sizes a finger's millimetres (0: as they are).
    void Resize(int windowW, int windowH, int drawableW, int drawableH, float dpi = 0);
    // Window points to screen units (bottom-left origin), as the game's input expects.
    engine::Vector2 ToScreen(float x, float y) const;

    // Mouse and touch events, each finger (and the mouse) a pointer of its own in the game's
    // input; false for any other event.
    bool HandlePointer(const SDL_Event& e);
    // Arrow keys or WASD, as the keyboard's direction.
    engine::Vector2 keyboardDirection;

    // One game step of dt with the person's input (the platform skips it while paused).
    void Step(float dt);
    // The picture: the looks layer, the scene, the HUD, the pause menu over it.
    void Draw();
    // A tutorial clip films the lesson itself, not the HUD around it.
    bool drawHud = true;

    bool paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }
    // The pause menu's Quit was pressed.
    bool quitRequested() const { return quit_; }
    // Whether the pause menu offers Quit (a page has nothing to quit to).
    bool offerQuit = true;
    // Window points a button's target spans at least, each way, however small it is drawn:
    // a fingertip's 48 (0: only what is drawn).
    float minTouchTarget = 0;
    // A press at p, moved onto the button whose target holds it when it lands on none.
    engine::Vector2 OntoTarget(engine::Vector2 p);
    // A pause button for touch in a top corner (a phone has no Escape key).
    bool showPauseButton = false;
    // That button in screen units, when it shows.
    bool PauseTouchButton(float (&rect)[4]) const;

    // The full-screen ad's close button in screen units, when it shows.
    bool AdCloseButton(float (&rect)[4]) const;
    // The pause menu's buttons (0 resume, 1 restart level, 2 quit) in screen units.
    bool PauseButton(int index, float (&rect)[4]) const;

    engine::World& world();
    engine::render::GlRenderer& gl() { return *gl_; }
    InputRecorder& recorder() { return *recorder_; }
    int windowWidth() const { return windowW_; }
    int windowHeight() const { return windowH_; }
    int drawableWidth() const { return drawableW_; }
    int drawableHeight() const { return drawableH_; }

private:
    // Every pointer goes to the game's input as it is; only the pause menu and a full-screen
    // ad, which the game does not draw, take presses here (false: taken).
    bool Press(engine::Vector2 p);
    void PointerDown(int id, engine::Vector2 p);
    int FreePointerId();
    int FingerId(long long finger, bool add);
    // Pointer id's position moved as its press was (onto a small button's middle); release: the
    // touch ends.
    engine::Vector2 Shifted(int id, engine::Vector2 p, bool release = false);
    void DrawPauseMenu();
    // The pause menu's top edge under its title, in screen units.
    float PauseMenuTop() const;
    void DrawPauseTouchButton();

    Session& session_;
    std::unique_ptr<InputRecorder> recorder_;
    looks::GameLooks looks_;
    looks::GameMotion motion_;
    std::unique_ptr<engine::render::GlRenderer> gl_;
    std::unique_ptr<engine::render::SceneRenderer> scene_;

    int drawableW_ = 0, drawableH_ = 0, windowW_ = 0, windowH_ = 0;
    bool paused_ = false, quit_ = false;
    // The pointers held: SDL's fingers and the mouse, by their ids in the game's input.
    std::vector<std::pair<long long, int>> fingers_;
    int mouse_ = -1;
    std::vector<std::pair<int, engine::Vector2>> shifts_;
};

} // namespace app::frontend
