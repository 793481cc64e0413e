#include "app/frontend/FrontEnd.h"
#include "app/runner/Session.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/services/MobileAds.h"
#include "engine/services/SimulatedAdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace app::frontend {

namespace {

constexpr float kReferenceWidth = 1080, kReferenceHeight = 1920;
const char* const kPauseLabels[] = {"Resume", "Restart level", "Quit"};

bool AdShowing() {
    return engine::ads::MobileAds::network().showing().has_value();
}

bool Inside(const float (&r)[4], engine::Vector2 p) {
    return p.x >= r[0] && p.x <= r[0] + r[2] && p.y >= r[1] && p.y <= r[1] + r[3];
}

} // namespace

FrontEnd::FrontEnd(Session& session) : session_(session) {}

FrontEnd::~FrontEnd() = default;

engine::World& FrontEnd::world() {
    return session_.world();
}

bool FrontEnd::Open(const std::string& fontPath, std::string& error) {
    gl_ = std::make_unique<engine::render::GlRenderer>();
    if (!gl_->Init(fontPath, error)) return false;
    if (std::string why; !gl_->SetShadowMap(shadowTexels, why))
        engine::Log::Error(why + "; round shadows under things instead");
    recorder_ = std::make_unique<InputRecorder>(world());
    scene_ = std::make_unique<engine::render::SceneRenderer>(session_.assetRoot());
    motion_.Attach(*scene_);
    return true;
}

engine::Vector2 FrontEnd::ToScreen(float x, float y) const {
    const engine::Vector2 s = session_.world().screenSize;
    const float w = static_cast<float>(std::max(windowW_, 1)), h = static_cast<float>(std::max(windowH_, 1));
    return {x / w * s.x, (1 - y / h) * s.y};
}

void FrontEnd::Resize(int windowW, int windowH, int drawableW, int drawableH, float dpi) {
    windowW_ = windowW;
    windowH_ = windowH;
    drawableW_ = drawableW;
    drawableH_ = drawableH;
    // The UI is authored for a 1080 x 1920 portrait screen, and for the same turned on its side
    // (1920 x 1080, the landscape placements): scale it to fit whole, so that a unit is as large
    // held either way, and give the anchors the rest of a wider or taller window.
    const float dw = static_cast<float>(std::max(drawableW_, 1)),
                dh = static_cast<float>(std::max(drawableH_, 1));
    const bool landscape = dw > dh;
    const float scale = landscape ? std::min(dw / kReferenceHeight, dh / kReferenceWidth)
                                  : std::min(dw / kReferenceWidth, dh / kReferenceHeight);
    const engine::Vector2 size{dw / scale, dh / scale};
    engine::World& w = world();
    // A finger's sizes are millimetres of the display.
    if (dpi > 0) w.input().unitsPerMm = size.x / dw * dpi / 25.4f;
    if (size.x == w.screenSize.x && size.y == w.screenSize.y) return;
    w.screenSize = size;
    for (engine::Canvas* c : w.FindAll<engine::Canvas>(true))
        if (!c->sceneObject().parent()) c->Layout();
}

bool FrontEnd::HandlePointer(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouse_ < 0) {
            mouse_ = FreePointerId();
            PointerDown(mouse_, ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        }
        return true;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
            world().input().PointerMove(
                mouse_ < 0 ? FreePointerId() : mouse_,
                Shifted(mouse_, ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))));
        return true;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouse_ >= 0) {
            world().input().PointerUp(
                mouse_,
                Shifted(mouse_, ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)),
                        true));
            mouse_ = -1;
        }
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        const engine::Vector2 p =
            ToScreen(e.tfinger.x * static_cast<float>(windowW_), e.tfinger.y * static_cast<float>(windowH_));
        const long long finger = static_cast<long long>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) {
            PointerDown(FingerId(finger, true), p);
        } else if (int id = FingerId(finger, false); id >= 0) {
            if (e.type == SDL_FINGERMOTION) {
                world().input().PointerMove(id, Shifted(id, p));
            } else {
                world().input().PointerUp(id, Shifted(id, p, true));
                std::erase_if(fingers_, [&](const auto& f) { return f.first == finger; });
            }
        }
        return true;
    }
    default:
        return false;
    }
}

int FrontEnd::FreePointerId() {
    // The lowest id neither held in the game nor given to a finger or the mouse.
    for (int id = 0;; ++id) {
        const bool taken =
            id == mouse_ || world().input().IsDown(id) ||
            std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; });
        if (!taken) return id;
    }
}

int FrontEnd::FingerId(long long finger, bool add) {
    for (const auto& f : fingers_)
        if (f.first == finger) return f.second;
    if (!add) return -1;
    fingers_.emplace_back(finger, FreePointerId());
    return fingers_.back().second;
}

engine::Vector2 FrontEnd::OntoTarget(engine::Vector2 p) {
    if (minTouchTarget <= 0 || windowW_ <= 0) return p;
    const float unit = world().screenSize.x / static_cast<float>(windowW_), least = minTouchTarget * unit;
    const engine::Button* best = nullptr;
    engine::Vector2 centre;
    float nearest = 0;
    for (engine::Button* b : world().FindAll<engine::Button>()) {
        auto* rt = b->GetComponent<engine::UiRect>();
        if (!rt || !b->isLive() || !b->interactable) continue;
        const engine::ScreenRect r = rt->screenRect();
        if (r.Contains(p)) return p; // on a button as drawn
        const float w = std::max(r.width, least), h = std::max(r.height, least);
        const engine::Vector2 c{r.x + r.width / 2, r.y + r.height / 2};
        const float dx = std::fabs(p.x - c.x), dy = std::fabs(p.y - c.y);
        if (dx > w / 2 || dy > h / 2) continue;
        if (!best || dx + dy < nearest) {
            best = b;
            nearest = dx + dy;
            centre = c;
        }
    }
    return best ? centre : p;
}

engine::Vector2 FrontEnd::Shifted(int id, engine::Vector2 p, bool release) {
    for (auto it = shifts_.begin(); it != shifts_.end(); ++it) {
        if (it->first != id) continue;
        p = {p.x + it->second.x, p.y + it->second.y};
        if (release) shifts_.erase(it);
        break;
    }
    return p;
}

void FrontEnd::PointerDown(int id, engine::Vector2 p) {
    if (!Press(p)) return;
    // A press beside a small button is that button's: the whole touch moves onto it.
    const engine::Vector2 onto = OntoTarget(p);
    if (onto.x != p.x || onto.y != p.y) shifts_.emplace_back(id, engine::Vector2{onto.x - p.x, onto.y - p.y});
    world().input().PointerDown(id, onto);
}

bool FrontEnd::Press(engine::Vector2 p) {
    if (AdShowing()) {
        float r[4];
        if (scene_ && scene_->AdCloseRect(world(), r) && Inside(r, p)) recorder_->QueueAdClose();
        return false;
    }
    if (float r[4]; !paused_ && PauseTouchButton(r) && Inside(r, p)) {
        paused_ = true;
        return false;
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
        return false;
    }
    return true;
}

void FrontEnd::Step(float dt) {
    engine::Input& in = world().input();
    if (AdShowing()) {
        // A full-screen ad covers the game: none of the person's input reaches it.
        in.ReleaseAll();
        fingers_.clear();
        shifts_.clear();
        mouse_ = -1;
        in.keyboardDirection = {};
    } else {
        in.keyboardDirection = keyboardDirection;
    }
    world().Step(dt);
    recorder_->EndFrame(world());
}

void FrontEnd::Draw() {
    // The bar's first row starts right of the pause button, where it shows on the left.
    float pause[4];
    looks_.SetRowLeft(
        PauseTouchButton(pause) && pause[0] < world().screenSize.x / 2 ? pause[0] + pause[2] + 20 : 30);
    looks_.Apply(world());
    motion_.FrameStep(world());
    scene_->Draw(world(), *gl_, drawableW_, drawableH_);
    if (drawHud) looks_.DrawOverlay(world(), *gl_);
    if (paused_)
        DrawPauseMenu();
    else
        DrawPauseTouchButton();
}

bool FrontEnd::AdCloseButton(float (&rect)[4]) const {
    return scene_ && scene_->AdCloseRect(session_.world(), rect);
}

bool FrontEnd::PauseButton(int index, float (&r)[4]) const {
    const engine::Vector2 s = session_.world().screenSize;
    r[2] = 640;
    r[3] = 150;
    r[0] = (s.x - r[2]) / 2;
    // Under the title, centred on a screen too short for the upright spacing.
    r[1] = PauseMenuTop() - 150 - static_cast<float>(index) * 220;
    return index >= 0 && index < (offerQuit ? 3 : 2);
}

float FrontEnd::PauseMenuTop() const {
    // The title's 200 and the buttons' 3 x 220 with room around, upright 310 over the middle.
    const float h = session_.world().screenSize.y;
    return std::min(h / 2 + 310, h - 280);
}

bool FrontEnd::PauseTouchButton(float (&r)[4]) const {
    if (!showPauseButton || AdShowing() || windowW_ <= 0) return false;
    // 56 points square, 10 from the corner: above the 48 points a finger needs. The top left
    // corner, but the tutorial's clip is there: the top right one in the tutorial.
    const engine::Vector2 s = session_.world().screenSize;
    const float unit = s.x / static_cast<float>(windowW_);
    r[2] = r[3] = 56 * unit;
    r[0] = looks_.hud().tutorial ? s.x - 10 * unit - r[2] : 10 * unit;
    r[1] = s.y - 10 * unit - r[3];
    return true;
}

void FrontEnd::DrawPauseTouchButton() {
    float r[4];
    if (!PauseTouchButton(r)) return;
    const engine::Vector2 s = world().screenSize;
    gl_->Begin2D(s.x, s.y);
    gl_->Rect(r[0], r[1], r[2], r[3], {0.08f, 0.09f, 0.12f, 0.55f});
    const float bar = r[2] * 0.14f, h = r[3] * 0.46f, y = r[1] + (r[3] - h) / 2;
    gl_->Rect(r[0] + r[2] * 0.3f, y, bar, h, {1, 1, 1, 0.9f});
    gl_->Rect(r[0] + r[2] * 0.7f - bar, y, bar, h, {1, 1, 1, 0.9f});
    gl_->End2D();
}

void FrontEnd::DrawPauseMenu() {
    const engine::Vector2 s = world().screenSize;
    gl_->Begin2D(s.x, s.y);
    gl_->Rect(0, 0, s.x, s.y, {0, 0, 0, 0.6f});
    for (auto& p : engine::render::PlaceText(gl_->font(), "Paused", 110, 4, 0, PauseMenuTop() + 70, s.x, 200))
        gl_->TextLine(p.line, p.x, p.baseline, 110, {1, 1, 1, 1});
    for (int i = 0; i < 3; ++i) {
        float r[4];
        if (!PauseButton(i, r)) continue;
        gl_->Rect(r[0], r[1], r[2], r[3],
                  i == 2 ? engine::Color{0.75f, 0.25f, 0.25f, 1} : engine::Color{0.25f, 0.55f, 0.9f, 1});
        for (auto& p : engine::render::PlaceText(gl_->font(), kPauseLabels[i], 64, 4, r[0], r[1], r[2], r[3]))
            gl_->TextLine(p.line, p.x, p.baseline, 64, {1, 1, 1, 1});
    }
    gl_->End2D();
}

} // namespace app::frontend
