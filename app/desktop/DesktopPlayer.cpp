/*
 * Runs a game session in an SDL window. Run opens the window, session and front end, then repeats
 * one cycle: push the script's due pointer events, read SDL's queue, step the game, draw, present.
 * Runs of a set length or for a screenshot take one step per picture without waiting, while
 * interactive runs let a pacer turn elapsed time into steps. Close saves the recording and the
 * clip and gives the exit status. RunWindowed wraps all this and falls back to a headless run when
 * the player reports no window.
 */
#include "app/desktop/DesktopPlayer.h"
#include "app/frontend/FramePacer.h"
#include "app/runner/Runner.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioSystem.h"
#include "engine/render/Font.h"
#include "engine/render/GlRenderer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iostream>

namespace app::desktop {

DesktopPlayer::DesktopPlayer(RunOptions options) : options_(std::move(options)) {
    // The parameter has been moved from by now, so the rate is read from the member.
    clip_.frameRate = options_.clipRate;
    // As on a phone: a full-screen ad holds the game still.
    options_.pauseUnderAds = true;
}

DesktopPlayer::~DesktopPlayer() {
    // Covers a caller that opened the player but never closed it. The front end holds the
    // renderer, so it goes next, while the GL context still exists; the context goes before its
    // window.
    if (!closed_ && sessionOk_) Close();
    front_.reset();
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    // The video subsystem and the GL library stay for the process: unloading Mesa's driver
    // mid-run gains nothing and leaves its allocations without a module to name them by.
}

bool DesktopPlayer::OpenWindow() {
    // A touch also arrives as a mouse press; the touch itself is what counts.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        reason_ = SDL_GetError();
        return false;
    }
    // Unpaced runs are limited by work, not by the clock: the swap interval is 0 for them and Run
    // takes one step per picture.
    const bool unpaced = options_.frames >= 0 || options_.seconds >= 0 || !options_.screenshot.empty();
    // Without a display SDL falls back to drawing off screen: fine for screenshots and runs of
    // a set length, but nobody could play.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!unpaced && (driver == "offscreen" || driver == "dummy")) {
        reason_ = "no display; SDL could only start its " + driver + " video driver";
        return false;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Static, so the library is loaded once per process and later players reuse the result, a
    // failure included.
    static const bool glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    if (!glLoaded) {
        reason_ = std::string("no OpenGL library: ") + SDL_GetError();
        return false;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Decoy", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.windowWidth,
                               options_.windowHeight, flags);
    if (!window_) {
        reason_ = SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        reason_ = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(unpaced ? 0 : 1);
    return true;
}

void DesktopPlayer::UpdateScreenSize() {
    // The window size is in points and the drawable size in pixels; on a high-density display they
    // differ, and the front end gets both.
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    // A finger's sizes are millimetres of the display: its density, else a desktop screen's.
    float dpi = 0;
    // The display index is negative when SDL cannot tell, hence the max with 0. The range test is
    // written negated so that a NaN density also falls back to 96.
    if (SDL_GetDisplayDPI(std::max(SDL_GetWindowDisplayIndex(window_), 0), nullptr, &dpi, nullptr) != 0 ||
        !(dpi >= 40 && dpi <= 1000))
        dpi = 96;
    front_->Resize(ww, wh, dw, dh, dpi);
}

bool DesktopPlayer::Open() {
    if (!OpenWindow()) return false;
    sessionOk_ = session_.Open(options_);
    // A failed session is not a missing window: returning true sends Run on to Close, which gives
    // the session's own exit status instead of starting the headless fallback.
    if (!sessionOk_) return true;
    front_ = std::make_unique<frontend::FrontEnd>(session_);
    if (options_.shadows == RunOptions::Shadows::Blobs) front_->shadowTexels = 0;
    if (!front_->Open(engine::render::DefaultFontPath(), reason_)) return false;
    front_->recorder().keepEntries = !options_.record.empty();
    // The head-up display is left out of a run that records a clip.
    front_->drawHud = options_.recordClip.empty();
    session_.input().pointersFromWindow = true;
    world().system<engine::AudioSystem>().OpenDevice();
    UpdateScreenSize();
    return true;
}

int DesktopPlayer::Run() {
    if (!Open()) return kNoWindow;
    if (sessionOk_) {
        const bool unpaced = options_.frames >= 0 || options_.seconds >= 0 || !options_.screenshot.empty();
        const int frames = options_.FrameCount();
        const double dt = options_.dt;
        auto last = std::chrono::steady_clock::now();
        frontend::FramePacer pacer(dt);
        for (int frame = 0; !quit_;) {
            if (beforeFrame) beforeFrame(*this, frame);
            // Pushed ahead of HandleEvents so that the script's events are read in the frame they
            // are due. While paused nothing is pushed, as the world's frame count and time stand
            // still.
            if (!front_->paused()) PushScriptedPointers();
            HandleEvents();
            if (quit_) break;
            if (unpaced) {
                // A paused frame is drawn but not counted, so a run of 100 frames still makes 100
                // game steps however long a pause lasts.
                if (!front_->paused()) {
                    StepGame();
                    ++frame;
                }
                DrawFrame();
                if (frame >= frames) {
                    // The picture asked for is the run's result: without it the run failed.
                    if (!options_.screenshot.empty() && !Screenshot(options_.screenshot))
                        screenshotFailed_ = true;
                    // Set after the screenshot and before Present: the picture is taken from what
                    // was just drawn, since a buffer swap leaves the back buffer undefined.
                    quit_ = true;
                }
                Present();
                continue;
            }
            auto now = std::chrono::steady_clock::now();
            // The pacer is fed during a pause too, and the steps it returns are then skipped, so
            // the game does not rush to catch up on resuming. The pause is tested before each
            // step, because a step can itself bring one about.
            const int steps = pacer.Steps(std::chrono::duration<double>(now - last).count());
            last = now;
            for (int i = 0; i < steps; ++i)
                if (!front_->paused()) StepGame();
            DrawFrame();
            Present();
            // Without a vsync'd screen, wait out the rest of the step.
            SDL_Delay(static_cast<Uint32>(std::max(0.0, (dt - pacer.owed()) * 1000 - 1)));
        }
    }
    return Close();
}

// Ends the session once; a second call returns 1 and saves nothing again. A recording that cannot
// be saved also skips the clip. The session is closed in either case and is told whether
// everything succeeded, the requested screenshot included.
int DesktopPlayer::Close() {
    if (closed_) return 1;
    closed_ = true;
    bool ok = sessionOk_;
    if (ok && !options_.record.empty() && front_) {
        std::string error;
        if (!front_->recorder().Save(options_.record, error)) {
            std::cerr << "decoy: " << error << '\n';
            ok = false;
        }
    }
    if (ok && !options_.recordClip.empty()) {
        std::string error;
        if (clip_.Save(options_.recordClip, error))
            std::cerr << "decoy: clip " << options_.recordClip << " (" << clip_.frames() << " frames)\n";
        else {
            std::cerr << "decoy: " << error << '\n';
            ok = false;
        }
    }
    return session_.Close(ok && !screenshotFailed_);
}

void DesktopPlayer::Present() {
    SDL_GL_SwapWindow(window_);
}

void DesktopPlayer::FinishDrawing() {
    front_->gl().Finish();
}

void DesktopPlayer::StepGame() {
    // Opposite keys cancel out: right and left together give x = 1 - 1 = 0, and up alone gives y =
    // 1.
    front_->keyboardDirection = {static_cast<float>(keys_[3]) - static_cast<float>(keys_[2]),
                                 static_cast<float>(keys_[0]) - static_cast<float>(keys_[1])};
    front_->Step(options_.dt);
    ++steps_;
}

void DesktopPlayer::HandleEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // The front end sees each event first, and what it takes never reaches the switch. A press
        // there can ask to quit, so that is checked at once.
        if (front_->HandlePointer(e)) {
            quit_ = quit_ || front_->quitRequested();
            continue;
        }
        switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                UpdateScreenSize();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Key repeats are dropped, or holding Escape would flip the pause on and off.
            if (!e.key.repeat) HandleKey(e.key.keysym.sym, e.type == SDL_KEYDOWN);
            break;
        default:
            break;
        }
    }
}

void DesktopPlayer::PushScriptedPointers() {
    // As a person's presses arrive: through SDL's queue, read by HandleEvents like any other.
    const auto& entries = session_.input().entries();
    // Growing keeps the flags already set and starts new entries as not pushed, so each entry is
    // sent once.
    scriptPushed_.resize(entries.size());
    // The step that will read these events has not run yet, so entries are compared with the
    // coming frame: at frame count 10, those for frame 11 or earlier are due.
    const long long next = world().frameCount() + 1;
    const double nextTime = world().time() + options_.dt;
    const engine::Vector2 s = world().screenSize;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& en = entries[i];
        if (scriptPushed_[i] || en.kind != InputScript::Kind::Pointer) continue;
        // A negative frame means the entry is placed by time. The small margin keeps rounding in
        // the summed time from delaying it by a frame.
        if (en.frame >= 0 ? en.frame > next : en.time > nextTime + 1e-9) continue;
        scriptPushed_[i] = true;
        // Script positions count up from the bottom and SDL's down from the top: y = 270 on a
        // screen 1080 high becomes 1 - 0.25 = 0.75.
        const float wx = en.vector2->x / s.x, wy = 1 - en.vector2->y / s.y; // 0..1 from the top left
        SDL_Event e{};
        // Read before the list changes, because the event type depends on the state before this
        // entry. A press of a finger already held, or a release of one not held, becomes a plain
        // move, so SDL's queue gets no doubled press or release.
        const bool held = std::find(scriptHeld_.begin(), scriptHeld_.end(), en.finger) != scriptHeld_.end();
        if (en.pressed && *en.pressed && !held) scriptHeld_.push_back(en.finger);
        if (en.pressed && !*en.pressed) std::erase(scriptHeld_, en.finger);
        if (en.finger > 0) {
            // A finger: SDL's touch events, at the place in the window.
            e.type = !en.pressed || *en.pressed == held ? SDL_FINGERMOTION
                     : *en.pressed                      ? SDL_FINGERDOWN
                                                        : SDL_FINGERUP;
            e.tfinger.touchId = 1;
            e.tfinger.fingerId = en.finger;
            e.tfinger.x = wx;
            e.tfinger.y = wy;
        } else {
            // Mouse events carry window points, unlike touch events, which carry fractions of the
            // window.
            const int x = static_cast<int>(std::lround(wx * static_cast<float>(front_->windowWidth())));
            const int y = static_cast<int>(std::lround(wy * static_cast<float>(front_->windowHeight())));
            if (!en.pressed || *en.pressed == held) {
                e.type = SDL_MOUSEMOTION;
                e.motion.x = x;
                e.motion.y = y;
            } else {
                e.type = *en.pressed ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = *en.pressed ? SDL_PRESSED : SDL_RELEASED;
                e.button.x = x;
                e.button.y = y;
            }
        }
        SDL_PushEvent(&e);
    }
}

void DesktopPlayer::HandleKey(int key, bool down) {
    switch (key) {
    case SDLK_w:
    case SDLK_UP:
        keys_[0] = down;
        break;
    case SDLK_s:
    case SDLK_DOWN:
        keys_[1] = down;
        break;
    case SDLK_a:
    case SDLK_LEFT:
        keys_[2] = down;
        break;
    case SDLK_d:
    case SDLK_RIGHT:
        keys_[3] = down;
        break;
    case SDLK_ESCAPE:
        if (down) front_->SetPaused(!front_->paused());
        break;
    case SDLK_F12:
        // Draws afresh so that the picture shows the current state. The counter in the name keeps
        // two pictures taken within one second apart.
        if (down) {
            char stamp[32];
            std::time_t t = std::time(nullptr);
            std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&t));
            DrawFrame();
            Screenshot(session_.dataDir() + "/screenshot-" + stamp + "-" + std::to_string(++screenshots_) +
                       ".png");
        }
        break;
    case SDLK_m:
        if (down) SetMuted(!muted_);
        break;
    default:
        break;
    }
}

void DesktopPlayer::SetMuted(bool muted) {
    muted_ = muted;
    // The volume call belongs to SDL_mixer, so it is made only when that is the backend in use;
    // the muted flag changes either way.
    if (std::string(world().system<engine::AudioSystem>().backend().name()) == "sdl2_mixer")
        Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
    std::cerr << "decoy: sound " << (muted ? "muted" : "on") << '\n';
}

bool DesktopPlayer::Screenshot(const std::string& path) {
    std::string error;
    if (front_->gl().SavePng(path, error)) {
        std::cerr << "decoy: screenshot " << path << '\n';
        return true;
    }
    std::cerr << "decoy: " << error << '\n';
    return false;
}

void DesktopPlayer::DrawFrame() {
    front_->Draw();
    // A clip keeps one step's picture in 60/rate (every other one at 30 a second), the game's own,
    // without the menu.
    const int every = 60 / options_.clipRate;
    if (!options_.recordClip.empty() && !front_->paused() && steps_ % every == every - 1 &&
        steps_ / every + 1 > clip_.frames())
        clip_.Add(front_->gl().ReadPixels(), front_->drawableWidth(), front_->drawableHeight());
}

int RunWindowed(const RunOptions& options) {
    int status;
    std::string reason;
    {
        // The inner block destroys the player, with its window and session, before a headless
        // session starts. The reason is copied out because it would go with the player.
        DesktopPlayer player(options);
        status = player.Run();
        reason = player.reason();
    }
    if (status != DesktopPlayer::kNoWindow) return status;
    std::cerr << "decoy: no display to open a window on (" << reason
              << "); running the headless demo instead\n";
    RunOptions headless = options;
    headless.headless = true;
    if (headless.trace.empty()) headless.trace.assign(1, '-');
    return RunHeadless(headless);
}

} // namespace app::desktop
