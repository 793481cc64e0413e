#include "app/desktop/DesktopPlayer.h"
#include "app/runner/Runner.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioSystem.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/services/MobileAds.h"
#include "engine/services/SimulatedAdNetwork.h"
#include "engine/ui/Canvas.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iostream>

namespace app::desktop {

namespace {

constexpr float kReferenceWidth = 1080, kReferenceHeight = 1920;
constexpr int kMaxCatchUpSteps = 4;
const char* const kPauseLabels[] = {"Resume", "Restart level", "Quit"};

bool AdShowing() {
    return engine::ads::MobileAds::network().showing().has_value();
}

bool Inside(const float (&r)[4], engine::Vector2 p) {
    return p.x >= r[0] && p.x <= r[0] + r[2] && p.y >= r[1] && p.y <= r[1] + r[3];
}

} // namespace

DesktopPlayer::DesktopPlayer(RunOptions options) : options_(std::move(options)) {
    clip_.frameRate = options_.clipRate;
    // As on a phone: a full-screen ad holds the game still.
    options_.pauseUnderAds = true;
}

DesktopPlayer::~DesktopPlayer() {
    if (!closed_ && sessionOk_) Close();
    scene_.reset();
    gl_.reset();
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
    const bool unpaced = options_.frames >= 0 || options_.seconds >= 0 || !options_.screenshot.empty();
    // Without a display SDL falls back to drawing off screen: fine for screenshots and runs of
    // a set length, but nobody could play.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!unpaced && (driver == "offscreen" || driver == "dummy")) {
        reason_ = "no display; SDL could only start its " + driver + " video driver";
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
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
    gl_ = std::make_unique<engine::render::GlRenderer>();
    if (!gl_->Init(engine::render::DefaultFontPath(), reason_)) return false;
    return true;
}

engine::Vector2 DesktopPlayer::ToScreen(float x, float y) const {
    const engine::Vector2 s = session_.world().screenSize;
    const float w = static_cast<float>(std::max(windowW_, 1)), h = static_cast<float>(std::max(windowH_, 1));
    return {x / w * s.x, (1 - y / h) * s.y};
}

void DesktopPlayer::UpdateScreenSize() {
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
    SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
    // The UI is authored for a 1080 x 1920 portrait screen: scale it to fit whole, and give
    // the anchors the rest of a wider or taller window.
    const float dw = static_cast<float>(std::max(drawableW_, 1)),
                dh = static_cast<float>(std::max(drawableH_, 1));
    const float scale = std::min(dw / kReferenceWidth, dh / kReferenceHeight);
    const engine::Vector2 size{dw / scale, dh / scale};
    engine::World& w = world();
    // A finger's sizes are millimetres of the display: its density, else a desktop screen's.
    float dpi = 0;
    if (SDL_GetDisplayDPI(std::max(SDL_GetWindowDisplayIndex(window_), 0), nullptr, &dpi, nullptr) != 0 ||
        !(dpi >= 40 && dpi <= 1000))
        dpi = 96;
    w.input().unitsPerMm = size.x / dw * dpi / 25.4f;
    if (size.x == w.screenSize.x && size.y == w.screenSize.y) return;
    w.screenSize = size;
    for (engine::Canvas* c : w.FindAll<engine::Canvas>(true))
        if (!c->sceneObject().parent()) c->Layout();
}

bool DesktopPlayer::Open() {
    if (!OpenWindow()) return false;
    sessionOk_ = session_.Open(options_);
    if (!sessionOk_) return true;
    recorder_ = std::make_unique<InputRecorder>(world());
    session_.input().pointersFromWindow = true;
    scene_ = std::make_unique<engine::render::SceneRenderer>(session_.assetRoot());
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
        double owed = 0;
        for (int frame = 0; !quit_;) {
            if (beforeFrame) beforeFrame(*this, frame);
            if (!paused_) PushScriptedPointers();
            HandleEvents();
            if (quit_) break;
            if (unpaced) {
                if (!paused_) {
                    StepGame();
                    ++frame;
                }
                DrawFrame();
                if (frame >= frames) {
                    // The picture asked for is the run's result: without it the run failed.
                    if (!options_.screenshot.empty() && !Screenshot(options_.screenshot))
                        screenshotFailed_ = true;
                    quit_ = true;
                }
                Present();
                continue;
            }
            auto now = std::chrono::steady_clock::now();
            owed = std::min(owed + std::chrono::duration<double>(now - last).count(), kMaxCatchUpSteps * dt);
            last = now;
            int steps = 0;
            while (owed + 1e-9 >= dt && steps < kMaxCatchUpSteps) {
                if (!paused_) StepGame();
                owed -= dt;
                ++steps;
            }
            DrawFrame();
            Present();
            // Without a vsync'd screen, wait out the rest of the step.
            if (owed < dt) SDL_Delay(static_cast<Uint32>(std::max(0.0, (dt - owed) * 1000 - 1)));
        }
    }
    return Close();
}

int DesktopPlayer::Close() {
    if (closed_) return 1;
    closed_ = true;
    bool ok = sessionOk_;
    if (ok && !options_.record.empty() && recorder_) {
        std::string error;
        if (!recorder_->Save(options_.record, error)) {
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
    gl_->Finish();
}

void DesktopPlayer::StepGame() {
    engine::Input& in = world().input();
    if (AdShowing()) {
        // A full-screen ad covers the game: none of the person's input reaches it.
        in.ReleaseAll();
        fingers_.clear();
        mouse_ = -1;
        in.keyboardDirection = {};
    } else {
        in.keyboardDirection = {static_cast<float>(keys_[3]) - static_cast<float>(keys_[2]),
                                static_cast<float>(keys_[0]) - static_cast<float>(keys_[1])};
    }
    world().Step(options_.dt);
    ++steps_;
    recorder_->EndFrame(world());
}

void DesktopPlayer::HandleEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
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
            if (!e.key.repeat) HandleKey(e.key.keysym.sym, e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouse_ < 0) {
                mouse_ = FreePointerId();
                PointerDown(mouse_, ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                world().input().PointerMove(
                    mouse_ < 0 ? FreePointerId() : mouse_,
                    ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouse_ >= 0) {
                PointerUp(mouse_, ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                mouse_ = -1;
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const engine::Vector2 p = ToScreen(e.tfinger.x * static_cast<float>(windowW_),
                                               e.tfinger.y * static_cast<float>(windowH_));
            const long long finger = static_cast<long long>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                PointerDown(FingerId(finger, true), p);
            } else if (int id = FingerId(finger, false); id >= 0) {
                if (e.type == SDL_FINGERMOTION) {
                    world().input().PointerMove(id, p);
                } else {
                    PointerUp(id, p);
                    std::erase_if(fingers_, [&](const auto& f) { return f.first == finger; });
                }
            }
            break;
        }
        default:
            break;
        }
    }
}

int DesktopPlayer::FreePointerId() {
    // The lowest id neither held in the game nor given to a finger or the mouse.
    for (int id = 0;; ++id) {
        const bool taken =
            id == mouse_ || world().input().IsDown(id) ||
            std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; });
        if (!taken) return id;
    }
}

int DesktopPlayer::FingerId(long long finger, bool add) {
    for (const auto& f : fingers_)
        if (f.first == finger) return f.second;
    if (!add) return -1;
    fingers_.emplace_back(finger, FreePointerId());
    return fingers_.back().second;
}

void DesktopPlayer::PointerDown(int id, engine::Vector2 p) {
    if (AdShowing()) {
        float r[4];
        if (scene_ && scene_->AdCloseRect(world(), r) && Inside(r, p)) recorder_->QueueAdClose();
        return;
    }
    if (paused_) {
        for (int i = 0; i < 3; ++i) {
            float r[4];
            if (!PauseButton(i, r) || !Inside(r, p)) continue;
            // The recorder applies the choice in the next frame's input step, as a replay would.
            recorder_->QueueMenu(i);
            if (i == 2)
                quit_ = true;
            else
                paused_ = false;
        }
        return;
    }
    world().input().PointerDown(id, p);
}

void DesktopPlayer::PointerUp(int id, engine::Vector2 p) {
    world().input().PointerUp(id, p);
}

void DesktopPlayer::PushScriptedPointers() {
    // As a person's presses arrive: through SDL's queue, read by HandleEvents like any other.
    const auto& entries = session_.input().entries();
    scriptPushed_.resize(entries.size());
    const long long next = world().frameCount() + 1;
    const double nextTime = world().time() + options_.dt;
    const engine::Vector2 s = world().screenSize;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& en = entries[i];
        if (scriptPushed_[i] || en.kind != InputScript::Kind::Pointer) continue;
        if (en.frame >= 0 ? en.frame > next : en.time > nextTime + 1e-9) continue;
        scriptPushed_[i] = true;
        const float wx = en.vector2->x / s.x, wy = 1 - en.vector2->y / s.y; // 0..1 from the top left
        SDL_Event e{};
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
            const int x = static_cast<int>(std::lround(wx * static_cast<float>(windowW_)));
            const int y = static_cast<int>(std::lround(wy * static_cast<float>(windowH_)));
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
        if (down) paused_ = !paused_;
        break;
    case SDLK_F12:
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
    if (std::string(world().system<engine::AudioSystem>().backend().name()) == "sdl2_mixer")
        Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
    std::cerr << "decoy: sound " << (muted ? "muted" : "on") << '\n';
}

bool DesktopPlayer::Screenshot(const std::string& path) {
    std::string error;
    if (gl_->SavePng(path, error)) {
        std::cerr << "decoy: screenshot " << path << '\n';
        return true;
    }
    std::cerr << "decoy: " << error << '\n';
    return false;
}

void DesktopPlayer::DrawFrame() {
    looks_.Apply(world());
    scene_->Draw(world(), *gl_, drawableW_, drawableH_);
    // A tutorial clip films the lesson itself, not the HUD around it.
    if (options_.recordClip.empty()) looks_.DrawOverlay(world(), *gl_);
    if (paused_) DrawPauseMenu();
    // A clip keeps one step's picture in 60/rate (every other one at 30 a second), the game's own,
    // without the menu.
    const int every = 60 / options_.clipRate;
    if (!options_.recordClip.empty() && !paused_ && steps_ % every == every - 1 &&
        steps_ / every + 1 > clip_.frames())
        clip_.Add(gl_->ReadPixels(), drawableW_, drawableH_);
}

bool DesktopPlayer::AdCloseButton(float (&rect)[4]) const {
    return scene_ && scene_->AdCloseRect(session_.world(), rect);
}

bool DesktopPlayer::PauseButton(int index, float (&r)[4]) const {
    const engine::Vector2 s = session_.world().screenSize;
    r[2] = 640;
    r[3] = 150;
    r[0] = (s.x - r[2]) / 2;
    r[1] = s.y / 2 + 160 - static_cast<float>(index) * 220;
    return index >= 0 && index < 3;
}

void DesktopPlayer::DrawPauseMenu() {
    const engine::Vector2 s = world().screenSize;
    gl_->Begin2D(s.x, s.y);
    gl_->Rect(0, 0, s.x, s.y, {0, 0, 0, 0.6f});
    for (auto& p : engine::render::PlaceText(gl_->font(), "Paused", 110, 4, 0, s.y / 2 + 380, s.x, 200))
        gl_->TextLine(p.line, p.x, p.baseline, 110, {1, 1, 1, 1});
    for (int i = 0; i < 3; ++i) {
        float r[4];
        PauseButton(i, r);
        gl_->Rect(r[0], r[1], r[2], r[3],
                  i == 2 ? engine::Color{0.75f, 0.25f, 0.25f, 1} : engine::Color{0.25f, 0.55f, 0.9f, 1});
        for (auto& p : engine::render::PlaceText(gl_->font(), kPauseLabels[i], 64, 4, r[0], r[1], r[2], r[3]))
            gl_->TextLine(p.line, p.x, p.baseline, 64, {1, 1, 1, 1});
    }
    gl_->End2D();
}

int RunWindowed(const RunOptions& options) {
    int status;
    std::string reason;
    {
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
