#pragma once

#include "app/desktop/ClipRecorder.h"
#include "app/frontend/FrontEnd.h"
#include "app/runner/Options.h"
#include "app/runner/Session.h"
#include "engine/core/Vector2.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace app::desktop {

// The game in a window: SDL2 for the window, keys and sound, an OpenGL ES 3.0 context for the
// shared front end (app/frontend). The game steps 1/60 s at a time; the loop waits for the screen
// or catches up after a stall. With --frames or --screenshot it runs exactly that many frames, one step each,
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
    bool paused() const { return front_ && front_->paused(); }
    bool muted() const { return muted_; }
    // Window points to screen units (bottom-left origin), as the game's input expects.
    engine::Vector2 ToScreen(float x, float y) const { return front_->ToScreen(x, y); }
    SDL_Window* window() const { return window_; }
    // Once open: its renderer (a benchmark switches the shadow map off and on).
    engine::render::GlRenderer& gl() { return front_->gl(); }

    // The full-screen ad's close button in screen units, when it shows.
    bool AdCloseButton(float (&rect)[4]) const { return front_ && front_->AdCloseButton(rect); }
    // The pause menu's buttons (0 resume, 1 restart level, 2 quit) in screen units.
    bool PauseButton(int index, float (&rect)[4]) const { return front_ && front_->PauseButton(index, rect); }

    static constexpr int kNoWindow = 3;

private:
    bool OpenWindow();
    void HandleEvents();
    void HandleKey(int key, bool down);
    // The input script's pointer entries due in the next frame, as SDL events.
    void PushScriptedPointers();
    void UpdateScreenSize();
    bool Screenshot(const std::string& path);
    void SetMuted(bool muted);

    RunOptions options_;
    Session session_;
    std::unique_ptr<frontend::FrontEnd> front_;
    ClipRecorder clip_;
    long long steps_ = 0;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string reason_;

    bool sessionOk_ = false, closed_ = false;
    bool quit_ = false, muted_ = false;
    std::vector<bool> scriptPushed_;
    std::vector<int> scriptHeld_; // the script's fingers held (0: its mouse)
    bool keys_[4] = {};           // up, down, left, right
    int screenshots_ = 0;
    bool screenshotFailed_ = false;
};

// The windowed entry point: plays, or says why there is no window and runs the headless demo.
int RunWindowed(const RunOptions& options);

} // namespace app::desktop
