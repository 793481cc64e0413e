// The browser build: the shared front end (app/frontend) on the runner's session, stepped at
// fixed 1/60 s steps from the browser's frame callback; the trace as JSON lines on the console,
// and the data directory in the browser's IndexedDB (mounted and loaded by the page before main).
#include "app/frontend/FramePacer.h"
#include "app/frontend/FrontEnd.h"
#include "app/frontend/PixelRatio.h"
#include "app/runner/Session.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/media/AudioSystem.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationAgent.h"
#include "engine/render/Font.h"
#include "engine/render/SceneRenderer.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/UiRect.h"
#include "game/economy/CurrencyManager.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

namespace {

constexpr const char* kDataDir = "/data";     // IDBFS, mounted by the page
constexpr const char* kAssetsDir = "/assets"; // the packed assets
constexpr double kStep = 1.0 / 60.0;
constexpr int kReportFrames = 60; // a position and timing line once a second
constexpr int kDrawnSteps = 30;   // ?frames=N: the steps before the held picture that are drawn
// A page can be closed at any moment, and what is written while it goes may never reach
// IndexedDB: changed preferences are saved and synced within this long.
constexpr double kSaveAfterMs = 1000;

// JavaScript, kept as written:
// clang-format off
EM_JS(void, decoy_sync_storage, (), {
    if (Module.decoySyncStorage) Module.decoySyncStorage();
});
// A whole number from the page's address (?scene=1), or -1.
EM_JS(int, decoy_page_number, (const char* name), {
    var s = new URLSearchParams(location.search).get(UTF8ToString(name));
    return s === null ? -1 : (parseInt(s, 10) | 0);
});
// Whether the page's address says ?name=value.
EM_JS(int, decoy_page_says, (const char* name, const char* value), {
    return new URLSearchParams(location.search).get(UTF8ToString(name)) === UTF8ToString(value) ? 1 : 0;
});
// Whether the page wrote an input script (?input=) for the run.
EM_JS(int, decoy_page_has_input, (), {
    return FS.analyzePath("/input.json").exists ? 1 : 0;
});
// clang-format on

struct WebGame {
    app::Session session;
    std::unique_ptr<app::frontend::FrontEnd> front;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    app::frontend::FramePacer pacer{kStep};
    app::frontend::PixelRatio ratio; // drawing-buffer pixels per CSS pixel
    bool syncWanted = false;
    // ?frames=N: a picture for comparison, one step a frame whatever the time, held after N.
    int heldAfter = -1, stepped = 0;
    double last = 0, changedSince = -1;
    double stepMs = 0, frameMs = 0, workMs = 0; // summed over the report period
    int steps = 0, frames = 0;

    engine::World& world() { return session.world(); }
};

WebGame* game = nullptr;

// The canvas follows the page's size (SDL resizes it on rotation and resizes).
// The drawing buffer follows the canvas's size on the page at the chosen pixels per CSS pixel
// (SDL would size it at the device's full ratio on every resize).
void UpdateScreenSize(WebGame& g) {
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    if (cssW <= 0 || cssH <= 0) return;
    g.ratio.Offer(emscripten_get_device_pixel_ratio());
    const int wantW = static_cast<int>(cssW * g.ratio.current() + 0.5),
              wantH = static_cast<int>(cssH * g.ratio.current() + 0.5);
    int dw = 0, dh = 0, ww = 0, wh = 0;
    emscripten_get_canvas_element_size("#canvas", &dw, &dh);
    if (dw != wantW || dh != wantH) {
        emscripten_set_canvas_element_size("#canvas", wantW, wantH);
        dw = wantW;
        dh = wantH;
    }
    SDL_GetWindowSize(g.window, &ww, &wh);
    g.front->Resize(ww, wh, dw, dh);
}

void PollEvents(WebGame& g) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        g.front->HandlePointer(e);
}

void Report(WebGame& g) {
    using engine::TraceFields;
    if (engine::SceneObject* player = g.world().Find("Player")) {
        const auto p = player->transform().position();
        engine::Trace::Emit("web_player",
                            TraceFields{{"x", double(p.x)}, {"y", double(p.y)}, {"z", double(p.z)}});
    }
    for (engine::NavigationAgent* a : g.world().FindAll<engine::NavigationAgent>()) {
        const auto p = a->sceneObject().transform().position();
        engine::Trace::Emit("web_agent", TraceFields{{"name", a->sceneObject().name()},
                                                     {"x", double(p.x)},
                                                     {"z", double(p.z)},
                                                     {"onMesh", a->isOnNavMesh()}});
    }
    if (g.frames > 0)
        engine::Trace::Emit("web_frame", TraceFields{{"frame_ms", g.frameMs / g.frames},
                                                     {"step_ms", g.steps > 0 ? g.stepMs / g.steps : 0},
                                                     {"work_ms", g.workMs / g.frames},
                                                     {"canvas_w", double(g.front->drawableWidth())},
                                                     {"canvas_h", double(g.front->drawableHeight())},
                                                     {"pixel_ratio", g.ratio.current()}});
    g.stepMs = g.frameMs = g.workMs = 0;
    g.steps = g.frames = 0;
}

void Frame() {
    WebGame& g = *game;
    const double now = emscripten_get_now();
    // The first frame runs one step, as if a step's time had passed.
    const double elapsed = g.last > 0 ? (now - g.last) / 1000.0 : kStep;
    if (g.last > 0) {
        g.frameMs += now - g.last;
        ++g.frames;
        g.ratio.Measure(now - g.last);
    }
    g.last = now;
    UpdateScreenSize(g);
    PollEvents(g);
    int steps = g.pacer.Steps(elapsed);
    if (g.heldAfter >= 0) {
        // Many steps a frame up to the last half second, whose frames are drawn one step each as
        // the window draws them (trails sample what was drawn).
        const int left = g.heldAfter - g.stepped;
        steps = left > kDrawnSteps ? std::min(left - kDrawnSteps, 10) : std::min(left, 1);
        g.stepped += steps;
        if (steps && g.stepped == g.heldAfter)
            engine::Trace::Emit("web_held", engine::TraceFields{{"steps", double(g.stepped)}});
    }
    for (int i = 0; i < steps && !g.front->paused(); ++i) {
        const double t0 = emscripten_get_now();
        g.front->Step(static_cast<float>(kStep));
        g.stepMs += emscripten_get_now() - t0;
        ++g.steps;
        if (g.world().frameCount() % kReportFrames == 0) Report(g);
    }
    // Paused, the reports go on once a second of pictures.
    if (g.front->paused() && g.frames > 0 && g.frames % kReportFrames == 0) Report(g);
    g.front->Draw();
    // The frame's own work, steps and drawing, apart from the wait for the next one.
    if (g.frames > 0) g.workMs += emscripten_get_now() - now;
    if (!g.session.store().changed()) {
        g.changedSince = -1;
    } else if (g.changedSince < 0) {
        g.changedSince = now;
    } else if (now - g.changedSince >= kSaveAfterMs) {
        // A refused save has said why: the next try waits ten times as long.
        g.changedSince = g.session.store().SaveIfChanged("changed") ? -1 : now + 9 * kSaveAfterMs;
    }
    if (g.syncWanted) {
        g.syncWanted = false;
        decoy_sync_storage();
    }
}

bool OpenWindow(WebGame& g) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "decoy: SDL: " << SDL_GetError() << '\n';
        return false;
    }
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    // WebGL 2 is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    g.window = SDL_CreateWindow("Decoy", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 390, 844,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!g.window) {
        std::cerr << "decoy: SDL window: " << SDL_GetError() << '\n';
        return false;
    }
    g.context = SDL_GL_CreateContext(g.window);
    if (!g.context) {
        std::cerr << "decoy: no WebGL 2 context: " << SDL_GetError() << '\n';
        return false;
    }
    SDL_GL_MakeCurrent(g.window, g.context);
    return true;
}

int Launch() {
    game = new WebGame;
    WebGame& g = *game;
    app::RunOptions options;
    options.dataDir = kDataDir;
    options.buildList = std::string(kAssetsDir) + "/build.json";
    options.trace = "-";
    // As on a phone: a full-screen ad holds the game.
    options.pauseUnderAds = true;
    const int scene = decoy_page_number("scene");
    options.scene = scene >= 0 ? scene : 0; // as on the desktop: the first scene
    if (const int seed = decoy_page_number("seed"); seed >= 0)
        options.seed = static_cast<std::uint32_t>(seed);
    if (decoy_page_has_input()) options.input = "/input.json";
    g.heldAfter = decoy_page_number("frames");
    g.ratio.adapts = g.heldAfter < 0;
    if (!OpenWindow(g) || !g.session.Open(options)) return 1;
    g.front = std::make_unique<app::frontend::FrontEnd>(g.session);
    g.front->offerQuit = false; // a page has nothing to quit to
    // ?shadows=blobs: round shadows under things, for a phone too slow for the shadow map.
    if (decoy_page_says("shadows", "blobs")) g.front->shadowTexels = 0;
    std::string error;
    if (!g.front->Open(engine::render::DefaultFontPath(), error)) {
        std::cerr << "decoy: " << error << '\n';
        return 1;
    }
    g.front->recorder().keepEntries = false;
    // Not in a picture for comparison: the window has no such button.
    g.front->showPauseButton = g.heldAfter < 0;
    g.front->minTouchTarget = 48;
    UpdateScreenSize(g);
    // Every save reaches IndexedDB right after the frame it happened in.
    g.session.store().SetSaveStepHook([](engine::SaveStep step) {
        if (step == engine::SaveStep::Renamed && game) game->syncWanted = true;
        return true;
    });
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}

} // namespace

extern "C" {

// For the page: the audio device once the first touch has unlocked sound.
EMSCRIPTEN_KEEPALIVE void decoy_web_open_audio() {
    if (game) game->world().system<engine::AudioSystem>().OpenDevice();
}

// For the page when it is hidden or closed: the game paused (its pause screen waits for the
// player's return), the pending preferences saved and synced.
EMSCRIPTEN_KEEPALIVE void decoy_web_flush() {
    if (!game) return;
    if (game->front) game->front->SetPaused(true);
    engine::Trace::Emit("web_paused", engine::TraceFields{});
    game->session.store().SaveIfChanged("exit");
    decoy_sync_storage();
}
EMSCRIPTEN_KEEPALIVE int decoy_web_paused() {
    return game && game->front && game->front->paused() ? 1 : 0;
}

// For the browser test: a bound method called as a button would, and coins as a pickup gives them.
EMSCRIPTEN_KEEPALIVE int decoy_web_call(const char* object, const char* component, const char* method) {
    if (!game) return 0;
    engine::BoundCall call;
    call.target = game->world().Find(object);
    call.component = component;
    call.method = method;
    return call.target && engine::InvokeBoundCall(call) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void decoy_web_add_coins(int amount) {
    CurrencyManager::AddCoins(amount);
}
// Whether the scene's navigation mesh came from its baked file rather than a build at load.
EMSCRIPTEN_KEEPALIVE int decoy_web_nav_baked() {
    return game && game->world().system<engine::NavMesh>().usedBaked() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int decoy_web_pref_int(const char* key) {
    return engine::Preferences::GetInt(key, 0);
}
// For measuring a chosen level: the preference set and saved as the game saves it.
EMSCRIPTEN_KEEPALIVE void decoy_web_set_pref_int(const char* key, int value) {
    engine::Preferences::SetInt(key, value);
    engine::Preferences::Save();
}
// Where a UI object is, as [x, y, width, height, shown] in fractions of the screen from the top
// left, shown 1 while it is active (0: where it would be); "null" without such an object.
// "pause:N" names the pause menu's button N, "pause:touch" the pause button for touch,
// "ad:banner" the banner ad.
EMSCRIPTEN_KEEPALIVE const char* decoy_web_rect(const char* name) {
    static std::string out;
    out = "null";
    if (!game) return out.c_str();
    engine::ScreenRect r;
    bool shown = true;
    const std::string n = name;
    if (float f[4]; n == "ad:banner") {
        if (!engine::render::SceneRenderer::BannerRect(game->world(), f)) return out.c_str();
        r = {f[0], f[1], f[2], f[3]};
    } else if (n.rfind("pause:", 0) == 0) {
        const bool ok = n == "pause:touch" ? game->front->PauseTouchButton(f)
                                           : game->front->PauseButton(std::atoi(n.c_str() + 6), f);
        if (!ok) return out.c_str();
        r = {f[0], f[1], f[2], f[3]};
    } else {
        engine::SceneObject* sceneObj = game->world().Find(name);
        if (!sceneObj) {
            sceneObj = game->world().FindIncludingInactive(name);
            shown = false;
        }
        auto* rt = sceneObj ? sceneObj->GetComponent<engine::UiRect>() : nullptr;
        if (!rt) return out.c_str();
        r = rt->screenRect();
    }
    const engine::Vector2 s = game->world().screenSize;
    char buf[160];
    std::snprintf(buf, sizeof buf, "[%g,%g,%g,%g,%d]", r.x / s.x, 1 - (r.y + r.height) / s.y, r.width / s.x,
                  r.height / s.y, shown ? 1 : 0);
    out = buf;
    return out.c_str();
}
}

int main() {
    const int status = Launch();
    if (status != 0) std::cerr << "decoy: the game could not start\n";
    return status;
}
