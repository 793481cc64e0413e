/*
 * Dresses the scene's meshes from the game's state before each picture, then lets Feedback fill
 * the HUD state that DrawOverlay paints afterwards. Apply therefore has to run before DrawOverlay,
 * or the HUD shows an older frame. Two effects overwrite a renderer's own look and remember it:
 * the blink holds it for as long as the prop is carried, while the see-through walls are put back
 * and chosen anew on each pass.
 */
#include "game/looks/GameLooks.h"

#include "engine/core/Camera.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/GlRenderer.h"
#include "engine/ui/Image.h"
#include "game/level/CCTVCam.h"
#include "game/level/Enemy.h"
#include "game/level/HackingPoint.h"
#include "game/player/ShapeShifter.h"

#include <algorithm>
#include <cmath>

namespace app::looks {

namespace {

const engine::Color kWatching{1, 0.9f, 0.3f, 0.35f};
const engine::Color kSeeing{1, 0.15f, 0.1f, 0.5f};
const engine::Color kDone{0.36f, 0.85f, 0.42f, 1};
constexpr float kWallSeeThrough = 0.28f;

void Tint(engine::SceneObject* sceneObj, bool seeing) {
    if (!sceneObj) return;
    sceneObj->ForEachInChildren<engine::MeshRenderer>(
        [&](engine::MeshRenderer& r) {
            if (r.mesh == "fan") r.color = seeing ? kSeeing : kWatching;
        },
        true);
}

// Tests in the collider's own space, so a turned or scaled box needs no extra work. Height is left
// out: only the footprint on x and z counts.
bool Inside(const engine::BoxCollider& box, const engine::Vector3& worldPoint) {
    engine::Vector3 p = box.transform().InverseTransformPoint(worldPoint) - box.center;
    return std::fabs(p.x) <= box.size.x / 2 && std::fabs(p.z) <= box.size.z / 2;
}

// A renderer may have gone since it was saved, hence the check on the handle. Clearing the list
// makes a second call harmless.
template <class Saved> void Restore(std::vector<Saved>& saved) {
    for (auto& s : saved)
        if (auto* r = s.renderer.get()) {
            r->color = s.color;
            r->transparent = s.transparent;
            r->emissive = s.emissive;
        }
    saved.clear();
}

} // namespace

void GameLooks::Apply(engine::World& world) {
    world.MakeCurrent();
    ShapeShifter* player = world.FindFirst<ShapeShifter>();
    // A disguised or captured player doesn't turn a camera's fan red, even when standing within
    // its box.
    const bool visible = player && !player->isShapeShifted && !player->IsCaptured;
    world.FindAll(enemies_);
    for (Enemy* e : enemies_) {
        Tint(e->VisionCone.get(), e->PlayerTarget.get() != nullptr);
        // The HUD draws the capture countdown large, filled by the countdown that captures first.
        if (auto* slider = e->CaptureSlider.get(); slider && slider->enabled()) slider->SetEnabled(false);
    }
    world.FindAll(cameras_);
    for (CCTVCam* c : cameras_) {
        auto* box = c->GetComponent<engine::BoxCollider>();
        Tint(&c->sceneObject(), visible && box && Inside(*box, player->transform().position()));
    }
    Blink(world);
    MarkPanels(world);
    SeeThroughWalls(world);
    feedback_.Observe(world, hud_);
}

void GameLooks::DrawOverlay(engine::World& world, engine::render::GlRenderer& gl) {
    painter_.Draw(hud_, gl, world.screenSize.x, world.screenSize.y);
}

void GameLooks::Blink(engine::World& world) {
    ShapeShifter* player = world.FindFirst<ShapeShifter>();
    // The carried prop blinks four times a second.
    std::vector<Saved>& now = blinkingNow_;
    now.clear();
    // A renderer that blinked last frame may be lit by the blink itself, so its own value comes
    // from the saved entry. Reading it from the renderer would make the lit state its own and
    // leave it glowing after the prop is put down.
    auto own = [&](engine::MeshRenderer* r) {
        for (auto& s : blinking_)
            if (s.renderer.get() == r) return s.emissive;
        return r->emissive;
    };
    if (player && player->carriedObject)
        player->carriedObject->ForEachInChildren<engine::MeshRenderer>([&](engine::MeshRenderer& r) {
            Saved s;
            s.renderer = &r;
            s.emissive = own(&r);
            now.push_back(s);
        });
    for (auto& b : blinking_) {
        engine::MeshRenderer* r = b.renderer.get();
        bool still = false;
        for (auto& n : now)
            still |= n.renderer.get() == r;
        if (r && !still) r->emissive = b.emissive; // put down: its own look again
    }
    // Lit for the first half of each quarter second: time 1.1 gives 0.4 and is lit, time 1.2 gives
    // 0.8 and is not.
    const bool lit = std::fmod(world.time() * 4, 1.0) < 0.5;
    // A part that glows by itself stays lit throughout instead of blinking.
    for (auto& s : now)
        s.renderer->emissive = lit || s.emissive;
    blinking_.swap(now);
}

void GameLooks::MarkPanels(engine::World& world) {
    world.FindAll(panels_);
    // The marker's fill is the time left over the full duration, so 5 of 20 seconds shows a
    // quarter. A panel that isn't hacked, or one without a duration, gets a full marker, which
    // also avoids a division by zero.
    for (HackingPoint* h : panels_) {
        // Once every panel is hacked the lamp says so, instead of showing "locked" again.
        if (h->allPointsHacked && h->UnhackedIndicator)
            h->UnhackedIndicator->ForEachInChildren<engine::MeshRenderer>(
                [](engine::MeshRenderer& r) { r.color = kDone; }, true);
        // The guide marker over a hacked panel empties with its countdown.
        if (auto* marker = h->LocationIndicatorObject.get())
            if (auto* img = marker->GetComponent<engine::Image>())
                img->SetFillAmount(h->isHacked && h->TimerResetDuration > 0
                                       ? static_cast<float>(h->Timer) /
                                             static_cast<float>(h->TimerResetDuration)
                                       : 1);
    }
}

void GameLooks::SeeThroughWalls(engine::World& world) {
    // Comes before the early return, so walls faded for the last picture recover even when the
    // player or the camera is gone. It also comes before the new saves, which would otherwise
    // record the faded colour as the wall's own.
    Restore(faded_);
    ShapeShifter* player = world.FindFirst<ShapeShifter>();
    engine::Camera* cam = engine::Camera::main();
    if (!player || !cam) return;
    const engine::Vector3 eye = cam->transform().position();
    const engine::Vector3 feet = player->transform().position();
    world.FindAll(boxes_);
    for (engine::BoxCollider* box : boxes_) {
        // Triggers, walkable boxes and boxes attached to a rigidbody are left alone, so floors and
        // moving bodies don't fade.
        if (box->isTrigger || box->walkable || !box->isLive() || box->attachedRigidbody()) continue;
        engine::SceneObject& sceneObj = box->sceneObject();
        if (&sceneObj == &player->sceneObject()) continue;
        const engine::Transform& t = sceneObj.transform();
        const engine::Vector3 scale = t.lossyScale();
        // The collider's size is in local units, so the scale is applied here: a size of 2 at
        // scale 3 gives a half extent of 3.
        WorldBox wb{t.TransformPoint(box->center),
                    t.rotation(),
                    {box->size.x * scale.x / 2, box->size.y * scale.y / 2, box->size.z * scale.z / 2}};
        // Three lines run from the camera to points low, midway and high on the player. One
        // blocked line is enough to fade the wall, so a low one that covers only the legs counts
        // too.
        bool hides = false;
        for (float h : {0.4f, 1.0f, 1.7f})
            hides |= SegmentHitsBox(wb, eye, feet + engine::Vector3(0, h, 0));
        if (!hides) continue;
        sceneObj.ForEachInChildren<engine::MeshRenderer>([&](engine::MeshRenderer& r) {
            faded_.push_back({&r, r.emissive, r.color, r.transparent});
            // The smaller alpha wins, so a pane already fainter than the limit isn't made more
            // solid.
            r.color.a = std::min(r.color.a, kWallSeeThrough);
            r.transparent = true;
        });
    }
}

} // namespace app::looks
