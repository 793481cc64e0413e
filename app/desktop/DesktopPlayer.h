#pragma once

#include "app/desktop/ClipRecorder.h"
#include "app/desktop/InputRecorder.h"
#include "app/looks/GameLooks.h"
#include "app/runner/Options.h"
#include "app/runner/Session.h"
#include "engine/core/Vector2.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SDL_Window;

namespace engine::render {
class GlRenderer;
class SceneRenderer;
} // namespace engine::render

namespace app::desktop {

// The game in a window: SDL2 for the window, events and sound, an OpenGL ES 3.0 context for the
// renderer. The game steps 1/60 s at a time; the loop waits for the screen or catches up a few
// steps at most. With --frames or --screenshot it runs exactly that many frames, one step each,
// as fast as it can (demos, tests, screenshots).
class DesktopPlayer {
public:
    explicit DesktopPlayer(RunOptions options);
    ~DesktopPlayer();
    DesktopPlayer(const DesktopPlayer&) = delete;
    DesktopPlayer& operator=(const DesktopPlayer&) = delete;

    // Exit status as the headless runner's; 3 when no window could be made (reason()).
    int Run();

    // The parts of Run, for tests and benchmarks: the window and the session (false: no window,
    // see reason(), or the session failed, see opened()), one game step with the person's
    // input, one picture, the end (saves the recording and the store; the exit status).
    bool Open();
    bool opened() const { return sessionOk_; }
    void StepGame();
    void DrawFrame();
    void Present();
    void FinishDrawing();
    int Close();
    const std::string& reason() const { return reason_; }

    // Called before each frame's events are read (tests push SDL events from here).
    std::function<void(DesktopPlayer&, int frame)> beforeFrame;

    engine::World& world() { return session_.world(); }
    Session& session() { return session_; }
    bool paused() const { return paused_; }
    bool muted() const { return muted_; }
    // Window points to screen units (bottom-left origin), as the game's input expects.
    engine::Vector2 ToScreen(float x, float y) const;
    SDL_Window* window() const { return window_; }

    // The full-screen ad's close button in screen units, when it shows.
    bool AdCloseButton(float (&rect)[4]) const;
    // The pause menu's buttons (0 resume, 1 restart level, 2 quit) in screen units.
    bool PauseButton(int index, float (&rect)[4]) const;

    static constexpr int kNoWindow = 3;

private:
    bool OpenWindow();
    void HandleEvents();
    void HandleKey(int key, bool down);
    // Every pointer goes to the game's input as it is; only the pause menu and a full-screen
    // ad, which the game does not draw, take presses here.
    void PointerDown(int id, engine::Vector2 p);
    void PointerUp(int id, engine::Vector2 p);
    int FreePointerId();
    int FingerId(long long finger, bool add);
    // The input script's pointer entries due in the next frame, as SDL events.
    void PushScriptedPointers();
    void UpdateScreenSize();
    void DrawPauseMenu();
    bool Screenshot(const std::string& path);
    void SetMuted(bool muted);

    RunOptions options_;
    Session session_;
    std::unique_ptr<InputRecorder> recorder_;
    looks::GameLooks looks_;
    ClipRecorder clip_;
    long long steps_ = 0;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<engine::render::GlRenderer> gl_;
    std::unique_ptr<engine::render::SceneRenderer> scene_;
    std::string reason_;

    int drawableW_ = 0, drawableH_ = 0, windowW_ = 0, windowH_ = 0;
    bool sessionOk_ = false, closed_ = false;
    bool quit_ = false, paused_ = false, muted_ = false;
    // The pointers held (SDL's fingers and the mouse, by their ids in the game's input) and the
    // keys held.
    std::vector<std::pair<long long, int>> fingers_;
    int mouse_ = -1;
    std::vector<bool> scriptPushed_;
    std::vector<int> scriptHeld_; // the script's fingers held (0: its mouse)
    bool keys_[4] = {};           // up, down, left, right
    int screenshots_ = 0;
    bool screenshotFailed_ = false;
};

// The windowed entry point: plays, or says why there is no window and runs the headless demo.
int RunWindowed(const RunOptions& options);

} // namespace app::desktop
