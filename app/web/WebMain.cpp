// The browser build: the game's world stepped at fixed 1/60 s steps from the browser's frame
// callback, touches (and the mouse) as the pointer, the trace as JSON lines on the console, and
// the data directory in the browser's IndexedDB (mounted and loaded by the page before main).
#include "app/looks/GameLooks.h"
#include "app/runner/Registration.h"
#include "app/runner/TraceWriter.h"
#include "engine/core/CallbackList.h"
#include "engine/core/Camera.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/media/AudioSystem.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationAgent.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Font.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene_io/BuildList.h"
#include "engine/services/Analytics.h"
#include "engine/services/MobileAds.h"
#include "engine/services/ServicesSystem.h"
#include "engine/services/SimulatedAdNetwork.h"
#include "engine/storage/DataFiles.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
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
#include <optional>
#include <string>

namespace {

constexpr const char* kDataDir = "/data";     // IDBFS, mounted by the page
constexpr const char* kAssetsDir = "/assets"; // the packed assets
constexpr double kStep = 1.0 / 60.0;
constexpr int kMaxStepsPerFrame = 5;                // after a stall, catch up this much and drop the rest
constexpr int kReportFrames = 60;                   // a position and timing line once a second
// The UI is authored for a 1080 x 1920 portrait screen: scaled to fit whole, the anchors get the
// rest of a wider or taller screen.
constexpr float kReferenceWidth = 1080, kReferenceHeight = 1920;

// JavaScript, kept as written:
// clang-format off
EM_JS(void, decoy_sync_storage, (), {
    if (Module.decoySyncStorage) Module.decoySyncStorage();
});
EM_JS(int, decoy_scene_from_page, (), {
    var s = new URLSearchParams(location.search).get("scene");
    return s === null ? -1 : (parseInt(s, 10) | 0);
});
// clang-format on

struct WebGame {
    engine::World world;
    engine::PreferenceStore store{std::string(kDataDir) + "/prefs.json"};
    std::unique_ptr<app::TraceWriter> trace;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<engine::render::GlRenderer> gl;
    std::unique_ptr<engine::render::SceneRenderer> scene;
    app::looks::GameLooks looks;
    int drawableW = 0, drawableH = 0;
    // The touches held, by their ids in the game's input.
    std::vector<std::pair<SDL_FingerID, int>> fingers;
    bool syncWanted = false;
    double last = 0, carry = 0;
    double stepMs = 0, frameMs = 0, workMs = 0; // summed over the report period
    int steps = 0, frames = 0;
};

WebGame* game = nullptr;

// The canvas follows the page's size (SDL resizes it on rotation and resizes).
void UpdateScreenSize(WebGame& g) {
    int w = 0, h = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    if (w <= 0 || h <= 0) return;
    g.drawableW = w;
    g.drawableH = h;
    const float dw = static_cast<float>(w), dh = static_cast<float>(h);
    const float scale = std::min(dw / kReferenceWidth, dh / kReferenceHeight);
    const engine::Vector2 size{dw / scale, dh / scale};
    engine::World& world = g.world;
    if (size.x == world.screenSize.x && size.y == world.screenSize.y) return;
    world.screenSize = size;
    for (engine::Canvas* c : world.FindAll<engine::Canvas>(true))
        if (!c->sceneObject().parent()) c->Layout();
}

// SDL gives touches in 0..1 of the canvas from the top left; the game wants screen units from the
// bottom left. Each touch (and the mouse, as 0) is its own pointer: the UI tells taps from drags.
engine::Vector2 ScreenAt(WebGame& g, float x, float y) {
    return {x * g.world.screenSize.x, (1 - y) * g.world.screenSize.y};
}

int FingerId(WebGame& g, SDL_FingerID finger, bool add) {
    for (const auto& f : g.fingers)
        if (f.first == finger) return f.second;
    if (!add) return -1;
    int id = 0;
    while (g.world.input().IsDown(id) ||
           std::any_of(g.fingers.begin(), g.fingers.end(), [&](const auto& f) { return f.second == id; }))
        ++id;
    g.fingers.emplace_back(finger, id);
    return id;
}

// A full-screen ad covers the game, as on a phone: a press goes to its close button (once that
// shows) and nowhere else. True when the ad took the press.
bool AdTakesPress(WebGame& g, float x, float y) {
    auto& net = engine::ads::MobileAds::network();
    if (!net.showing()) return false;
    float r[4];
    const engine::Vector2 p{x * g.world.screenSize.x, (1 - y) * g.world.screenSize.y};
    if (g.scene && g.scene->AdCloseRect(g.world, r) && p.x >= r[0] && p.x <= r[0] + r[2] && p.y >= r[1] &&
        p.y <= r[1] + r[3])
        net.CloseShowingAd();
    return true;
}

void PollEvents(WebGame& g) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_FINGERDOWN:
            if (AdTakesPress(g, e.tfinger.x, e.tfinger.y)) break;
            g.world.input().PointerDown(FingerId(g, e.tfinger.fingerId, true),
                                        ScreenAt(g, e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (int id = FingerId(g, e.tfinger.fingerId, false); id >= 0)
                g.world.input().PointerMove(id, ScreenAt(g, e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (int id = FingerId(g, e.tfinger.fingerId, false); id >= 0) {
                g.world.input().PointerUp(id, ScreenAt(g, e.tfinger.x, e.tfinger.y));
                std::erase_if(g.fingers, [&](const auto& f) { return f.first == e.tfinger.fingerId; });
            }
            break;
        // The mouse on a desktop browser; SDL's copies of touches are left out.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
            if (e.button.which == SDL_TOUCH_MOUSEID || !g.fingers.empty()) break;
            int w = 1, h = 1;
            SDL_GetWindowSize(g.window, &w, &h);
            const float x = static_cast<float>(e.button.x) / static_cast<float>(w);
            const float y = static_cast<float>(e.button.y) / static_cast<float>(h);
            auto& in = g.world.input();
            if (e.type == SDL_MOUSEMOTION) {
                in.PointerMove(0, ScreenAt(g, x, y));
            } else if (e.button.button == SDL_BUTTON_LEFT) {
                if (e.type == SDL_MOUSEBUTTONDOWN && AdTakesPress(g, x, y)) break;
                in.SetPointer(0, ScreenAt(g, x, y), e.type == SDL_MOUSEBUTTONDOWN);
            }
            break;
        }
        default:
            break;
        }
    }
}

void Report(WebGame& g) {
    using engine::TraceFields;
    if (engine::SceneObject* player = g.world.Find("Player")) {
        const auto p = player->transform().position();
        engine::Trace::Emit("web_player",
                            TraceFields{{"x", double(p.x)}, {"y", double(p.y)}, {"z", double(p.z)}});
    }
    for (engine::NavigationAgent* a : g.world.FindAll<engine::NavigationAgent>()) {
        const auto p = a->sceneObject().transform().position();
        engine::Trace::Emit("web_agent", TraceFields{{"name", a->sceneObject().name()},
                                                     {"x", double(p.x)},
                                                     {"z", double(p.z)},
                                                     {"onMesh", a->isOnNavMesh()}});
    }
    if (g.frames > 0 && g.steps > 0)
        engine::Trace::Emit("web_frame", TraceFields{{"frame_ms", g.frameMs / g.frames},
                                                     {"step_ms", g.stepMs / g.steps},
                                                     {"work_ms", g.workMs / g.frames},
                                                     {"canvas_w", double(g.drawableW)},
                                                     {"canvas_h", double(g.drawableH)}});
    g.stepMs = g.frameMs = g.workMs = 0;
    g.steps = g.frames = 0;
}

void Frame() {
    WebGame& g = *game;
    const double now = emscripten_get_now();
    if (g.last > 0) {
        g.frameMs += now - g.last;
        ++g.frames;
        g.carry += (now - g.last) / 1000.0;
    } else {
        g.carry = kStep;
    }
    g.last = now;
    UpdateScreenSize(g);
    PollEvents(g);
    int n = 0;
    while (g.carry >= kStep && n < kMaxStepsPerFrame) {
        const double t0 = emscripten_get_now();
        g.world.Step();
        g.stepMs += emscripten_get_now() - t0;
        ++g.steps;
        g.carry -= kStep;
        ++n;
        if (g.world.frameCount() % kReportFrames == 0) Report(g);
    }
    if (n == kMaxStepsPerFrame) g.carry = 0;
    if (g.scene) {
        g.looks.Apply(g.world);
        g.scene->Draw(g.world, *g.gl, g.drawableW, g.drawableH);
        g.looks.DrawOverlay(g.world, *g.gl);
    }
    // The frame's own work, steps and drawing, apart from the wait for the next one.
    if (g.frames > 0) g.workMs += emscripten_get_now() - now;
    if (g.syncWanted) {
        g.syncWanted = false;
        decoy_sync_storage();
    }
}

int Launch() {
    app::RegisterAllTypes();
    engine::DataFiles::SetDirectory(kDataDir);
    std::string error;
    auto build = engine::BuildList::Load(std::string(kAssetsDir) + "/build.json", error);
    if (!build) {
        engine::Log::Error(error);
        return 1;
    }
    engine::analytics::Analytics::Configure(kDataDir);
    const std::string adsPath = build->root + "/ads.json";
    if (engine::DataFiles::Exists(adsPath)) {
        auto ads = engine::ads::LoadAdSettings(adsPath);
        if (!ads) return 1;
        engine::ads::MobileAds::Configure(*ads);
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "decoy: SDL: " << SDL_GetError() << '\n';
        return 1;
    }
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    game = new WebGame;
    WebGame& g = *game;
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
        return 1;
    }
    g.context = SDL_GL_CreateContext(g.window);
    if (!g.context) {
        std::cerr << "decoy: no WebGL 2 context: " << SDL_GetError() << '\n';
        return 1;
    }
    SDL_GL_MakeCurrent(g.window, g.context);
    g.gl = std::make_unique<engine::render::GlRenderer>();
    if (!g.gl->Init(engine::render::DefaultFontPath(), error)) {
        std::cerr << "decoy: " << error << '\n';
        return 1;
    }
    g.scene = std::make_unique<engine::render::SceneRenderer>(build->root);
    g.world.SetFrameTime(static_cast<float>(kStep));
    UpdateScreenSize(g);
    g.trace = std::make_unique<app::TraceWriter>(g.world, std::cout);
    g.store.Load();
    g.store.AttachTo(g.world);
    // Every save reaches IndexedDB right after the frame it happened in.
    g.store.SetSaveStepHook([](engine::SaveStep step) {
        if (step == engine::SaveStep::Renamed && game) game->syncWanted = true;
        return true;
    });
    engine::Preferences::Bind(&g.store);
    build->Install(g.world);
    // As on a phone: a full-screen ad holds the game.
    g.world.system<engine::ServicesSystem>().pauseUnderFullScreenAds = true;
    const int fromPage = decoy_scene_from_page();
    const int scene = fromPage >= 0 ? fromPage : 0; // as on the desktop: the first scene
    if (!g.world.LoadSceneNow(scene)) return 1;
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}

} // namespace

extern "C" {

// For the page: the audio device once the first touch has unlocked sound.
EMSCRIPTEN_KEEPALIVE void decoy_web_open_audio() {
    if (game) game->world.system<engine::AudioSystem>().OpenDevice();
}

// For the page when it is hidden or closed: the pending preferences saved and synced.
EMSCRIPTEN_KEEPALIVE void decoy_web_flush() {
    if (!game) return;
    game->store.SaveIfChanged("exit");
    decoy_sync_storage();
}

// For the browser test: a bound method called as a button would, and coins as a pickup gives them.
EMSCRIPTEN_KEEPALIVE int decoy_web_call(const char* object, const char* component, const char* method) {
    if (!game) return 0;
    engine::PersistentCall call;
    call.target = game->world.Find(object);
    call.component = component;
    call.method = method;
    return call.target && engine::InvokePersistentCall(call) ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE void decoy_web_add_coins(int amount) {
    CurrencyManager::AddCoins(amount);
}
// Whether the scene's navigation mesh came from its baked file rather than a build at load.
EMSCRIPTEN_KEEPALIVE int decoy_web_nav_baked() {
    return game && game->world.system<engine::NavMesh>().usedBaked() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int decoy_web_pref_int(const char* key) {
    return engine::Preferences::GetInt(key, 0);
}
// For measuring a chosen level: the preference set and saved as the game saves it.
EMSCRIPTEN_KEEPALIVE void decoy_web_set_pref_int(const char* key, int value) {
    engine::Preferences::SetInt(key, value);
    engine::Preferences::Save();
}
// Where a UI object is, as [x, y, width, height] in fractions of the screen from the top left;
// "null" without such an object.
EMSCRIPTEN_KEEPALIVE const char* decoy_web_rect(const char* name) {
    static std::string out;
    out = "null";
    if (!game) return out.c_str();
    engine::SceneObject* go = game->world.Find(name);
    auto* rt = go ? go->GetComponent<engine::UiRect>() : nullptr;
    if (!rt) return out.c_str();
    const engine::ScreenRect r = rt->screenRect();
    const engine::Vector2 s = game->world.screenSize;
    char buf[160];
    std::snprintf(buf, sizeof buf, "[%g,%g,%g,%g]", r.x / s.x, 1 - (r.y + r.height) / s.y, r.width / s.x,
                  r.height / s.y);
    out = buf;
    return out.c_str();
}
}

int main() {
    const int status = Launch();
    if (status != 0) std::cerr << "decoy: the game could not start\n";
    return status;
}
