/*
 * Animates the scene without touching its transforms: FrameStep works out this frame's matrices,
 * bursts and timers from the game's state, and the hooks set by Attach hand them to the renderer
 * as it draws. FrameStep has to run before the picture, since the drawing methods are const and
 * read only what it left behind. Matrices are kept per renderer with a frame stamp, and Pose
 * ignores those with an old stamp. Changes of state are timed by Since, which the disguise, the
 * cage and the confetti share.
 */
#include "game/looks/GameMotion.h"
#include "engine/animation/Animator.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/World.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/ui/Image.h"
#include "game/economy/RewardWheel.h"
#include "game/level/Alarm.h"
#include "game/level/Coin.h"
#include "game/level/Enemy.h"
#include "game/player/ShapeShifter.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace app::looks {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

glm::vec3 V(const engine::Vector3& v) {
    return {v.x, v.y, v.z};
}

// From a squash (0.55) springing back to 1 over about half a second.
float Settle(float t) {
    // At t = 0 this is 0.55; near 0.22 it overshoots to about 1.09. By 0.6, where the caller stops
    // using it, it is within 0.01 of 1, so the cut doesn't show.
    return 1 - 0.45f * std::exp(-7 * t) * std::cos(14 * t);
}

// Scales about a point on the floor: a squash that keeps the thing standing where it stands.
glm::mat4 ScaleAbout(const glm::vec3& base, const glm::vec3& s) {
    // Reads from right to left: move the base to the origin, scale, move it back.
    return glm::translate(glm::mat4(1), base) * glm::scale(glm::mat4(1), s) *
           glm::translate(glm::mat4(1), -base);
}

// A drop that lands with a bounce, 0 (up) to 1 (landed).
float Drop(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Falls with growing speed and touches down at 0.6 of the time.
    if (t < 0.6f) return (t / 0.6f) * (t / 0.6f);
    // u runs from -1 to 1 over the rest, so the value leaves 1, dips to 0.92 at t = 0.8 and
    // returns to 1. Both ends meet the landed height, and no jump shows.
    const float u = (t - 0.8f) / 0.2f;
    return 1 - 0.08f * (1 - u * u);
}

} // namespace

// The hooks hold a plain pointer to this object, so it must stay at its address for as long as the
// renderer may call them.
void GameMotion::Attach(engine::render::SceneRenderer& renderer) {
    renderer.pose = [this](const engine::MeshRenderer& r, engine::render::DrawPose& p) { Pose(r, p); };
    renderer.effects = [this](engine::render::GlRenderer& gl, const glm::mat4& view) {
        DrawEffects(gl, view);
    };
    renderer.overlay = [this](engine::render::GlRenderer& gl) { DrawOverlay(gl); };
    renderer.turn = [this](const engine::SceneObject& o, engine::render::WidgetTurn& t) { Turn(o, t); };
}

// The first request in a frame resets the slot to its defaults; later ones in the same frame get
// it as it stands. That is what lets a walk's bob and a disguise's squash add up on one renderer.
GameMotion::Adjust& GameMotion::AdjustOf(const engine::MeshRenderer& r) {
    Adjust& a = adjust_[&r];
    if (a.frame != frame_) a = {.frame = frame_};
    return a;
}

// Gives the seconds since the state under this key last flipped, and exactly 0 on the call that
// notices the flip. A key met for the first time counts as unchanged for ages, so something
// already on when a level starts doesn't play its animation. It notices only what it is shown, so
// callers ask on every frame, also while the state is off.
double GameMotion::Since(const void* key, bool state) {
    auto [it, fresh] = flags_.try_emplace(key, Flag{state, -1e9});
    if (it->second.state != state) it->second = {state, now_};
    return now_ - it->second.since;
}

void GameMotion::Walk(engine::SceneObject& character, float speed, float dt) {
    float& phase = phase_[&character];
    const float amount = std::clamp(speed, 0.0f, 1.0f);
    // Strides a little quicker when running; standing still, the legs come back together.
    if (amount > 0.05f)
        phase = std::fmod(phase + dt * (7 + 5 * amount), 2 * kPi);
    else
        phase *= std::max(0.0f, 1 - dt * 8);
    // The amount scales the swing as well as the pace: up to 38 degrees either way at full speed,
    // and none when standing.
    const float swing = std::sin(phase) * amount * glm::radians(38.0f);
    // The absolute value lifts the body twice per cycle, once for each step.
    const float bob = std::fabs(std::sin(phase)) * 0.06f * amount;
    const glm::mat4 up = glm::translate(glm::mat4(1), {0, bob, 0});
    character.ForEachInChildren<engine::MeshRenderer>([&](engine::MeshRenderer& r) {
        if (r.mesh == "fan") return; // the cone stays on the floor
        const std::string& name = r.sceneObject().name();
        // Limbs turn in their own space through "after", each arm with the opposite leg. The other
        // parts are lifted in the world through "before".
        Adjust& a = AdjustOf(r);
        if (name == "LegL" || name == "ArmR")
            a.after = glm::rotate(glm::mat4(1), swing, {1, 0, 0});
        else if (name == "LegR" || name == "ArmL")
            a.after = glm::rotate(glm::mat4(1), -swing, {1, 0, 0});
        else
            a.before = up * a.before;
    });
}

void GameMotion::FrameStep(engine::World& world) {
    now_ = world.time();
    // The first step has no earlier time and moves nothing. After a long pause the step is capped
    // at 0.1 seconds, so the legs don't leap.
    const float dt = last_ < 0 ? 0 : static_cast<float>(std::clamp(now_ - last_, 0.0, 0.1));
    last_ = now_;
    // Last frame's adjustments stay in their slots (no node is freed and made again each
    // frame); this frame's stamp tells which hold. A map grown past its level's renderers
    // starts afresh.
    ++frame_;
    // Done before any adjustment of this frame is made, so none is lost.
    if (adjust_.size() > kMostAdjusted) adjust_.clear();

    world.FindAll(enemies_);
    for (Enemy* e : enemies_) {
        float speed = 0;
        // An enemy flagged as moving walks at 0.6 or more, even while MoveValue is still near
        // zero. A dead one stands still.
        if (engine::Animator* a = e->m_Animator.get(); a && !e->IsDead)
            speed = a->GetBool("IsMoving") ? std::max(a->GetFloat("MoveValue"), 0.6f) : 0;
        Walk(e->sceneObject(), speed, dt);
        // The cone fills red from the eye out as the capture countdown runs.
        float fill = 0;
        // Asks whether the slider's object is active, not whether the image is enabled: GameLooks
        // switches the image off because the HUD draws the countdown itself.
        if (engine::Image* s = e->CaptureSlider.get(); s && s->sceneObject().activeInScene())
            fill = s->fillAmount();
        if (e->capturedPlayer) fill = 1;
        if (engine::SceneObject* cone = e->VisionCone.get())
            cone->ForEachInChildren<engine::MeshRenderer>(
                [&](engine::MeshRenderer& r) { AdjustOf(r).coneFill = fill; }, true);
    }

    // Without a player this stays far from everything, so no vanished coin counts as taken.
    glm::vec3 player{1e9f};
    if (ShapeShifter* p = world.FindFirst<ShapeShifter>()) {
        float speed = 0;
        if (engine::Animator* a = p->m_Animator.get()) speed = a->GetFloat("MoveValue");
        if (engine::SceneObject* body = p->CharacterBody.get()) Walk(*body, speed, dt);
        // A disguise squashes in and out of shape with a puff of smoke.
        const auto shift = static_cast<float>(Since(p, p->isShapeShifted));
        const glm::vec3 base = V(p->transform().position());
        // Zero marks the very frame of the change, so this starts the puff then, both on going
        // into a disguise and on coming out.
        if (shift == 0) bursts_.push_back({base + glm::vec3(0, 0.8f, 0), now_, true});
        player = base;
        if (shift < 0.6f) {
            const float k = Settle(shift);
            // Width grows as height shrinks: at k = 0.55 the body is 1.45 wide. The squash
            // multiplies from the left, so it acts on top of the bob Walk has already set.
            const glm::mat4 squash = ScaleAbout(base, {2 - k, k, 2 - k});
            engine::SceneObject* shown =
                p->isShapeShifted ? p->ShapeShiftParent.get() : p->CharacterBody.get();
            if (shown)
                shown->ForEachInChildren<engine::MeshRenderer>([&](engine::MeshRenderer& r) {
                    Adjust& a = AdjustOf(r);
                    a.before = squash * a.before;
                });
        }
        // The cage drops from above and lands with a bounce.
        if (engine::SceneObject* prison = p->Prison.get()) {
            // Asked before the test on the cage being active, because the hidden state has to be
            // recorded for its appearance to count as a change.
            const auto caged = static_cast<float>(Since(prison, prison->activeInScene()));
            if (prison->activeInScene() && caged < 0.5f) {
                // Starts 3.5 above its place, lands after 0.3 seconds and bounces up by 0.28.
                const glm::mat4 drop = glm::translate(glm::mat4(1), {0, 3.5f * (1 - Drop(caged / 0.5f)), 0});
                prison->ForEachInChildren<engine::MeshRenderer>(
                    [&](engine::MeshRenderer& r) { AdjustOf(r).before = drop; });
            }
        }
    }

    // Coins spin and bob; one that goes bursts into sparks where it was.
    auto& coins = coinsNow_;
    coins.clear();
    const auto t = static_cast<float>(now_);
    world.FindAll(coinList_);
    for (Coin* c : coinList_) {
        const glm::vec3 at = V(c->transform().position());
        coins.emplace_back(&c->sceneObject(), at);
        // Half a turn each second. The bob below is shifted by the coin's x, so coins in a row
        // don't move in step.
        const glm::mat4 spin = glm::rotate(glm::mat4(1), t * kPi, {0, 1, 0});
        const glm::mat4 bob = glm::translate(glm::mat4(1), {0, 0.08f * std::sin(t * 3 + at.x), 0});
        c->sceneObject().ForEachInChildren<engine::MeshRenderer>([&](engine::MeshRenderer& r) {
            Adjust& a = AdjustOf(r);
            a.after = spin;
            a.before = bob;
        });
    }
    // Walks through last frame's list, so it has to come before the swap. The position was stored
    // with the handle because the coin itself may no longer be there to ask.
    for (auto& [ref, at] : coins_) {
        engine::SceneObject* sceneObj = ref.get();
        // Only one taken: a level that goes takes its coins with it, without sparks.
        if ((!sceneObj || !sceneObj->activeInScene()) && glm::distance(at, player) < 2)
            bursts_.push_back({at, now_, false});
    }
    coins_.swap(coins);

    // The alarm's reflector turns while it sounds, sweeping red beams around it.
    alarms_.clear();
    world.FindAll(alarmList_);
    for (Alarm* a : alarmList_) {
        if (!a->isAlarmOn) continue;
        alarms_.push_back(V(a->transform().position()));
        // One and a half turns a second, the same angle DrawEffects gives the beams; change both
        // together or the light leaves the reflector.
        const glm::mat4 turn = glm::rotate(glm::mat4(1), t * 3 * kPi, {0, 1, 0});
        a->sceneObject().ForEachInChildren<engine::MeshRenderer>([&](engine::MeshRenderer& r) {
            if (r.sceneObject().name() == "Reflector") AdjustOf(r).after = turn;
        });
    }

    // The reward wheel's pointer: the game's arrow while it swings, then a coast to rest where
    // the claim stopped it. A wheel shown again starts over.
    const engine::SceneObject* arrow = nullptr;
    world.ForEachOfType<RewardWheel>([&](RewardWheel& w) {
        const engine::SceneObject* a = w.arrow();
        if (arrow || !a) return; // one wheel at a time
        // A different arrow means another wheel, whose swing must not carry on from the last one.
        if (a != wheelArrow_) wheel_.Reset();
        arrow = a;
        const float z = a->transform().localEulerAngles().z;
        // Kept as a difference from the game's own angle, because Turn adds it to what the picture
        // already has: with the game at 30 and the wanted angle at 50 it is 20.
        wheelTurn_ = wheel_.Follow(z, w.claimed(), now_) - z;
        // What it swept in the last fifteenth of a second.
        wheelSmear_ = std::clamp(wheel_.speed() / 15, -40.0f, 40.0f);
    });
    if (!arrow) wheel_.Reset();
    wheelArrow_ = arrow;

    // The level-complete panel's confetti.
    screen_ = world.screenSize;
    engine::SceneObject* complete = world.Find("LevelCompletePanel");
    const bool shown = complete && complete->activeInScene();
    // The member's address serves only as a unique key. A hidden panel gives -1, which DrawOverlay
    // takes as nothing to draw.
    const double since = Since(&completeFor_, shown);
    completeFor_ = shown ? since : -1;

    // DrawEffects divides a burst's age by the same 0.6. If bursts lived longer than that, their
    // progress would pass 1 and their alpha would turn negative.
    std::erase_if(bursts_, [&](const Burst& b) { return now_ - b.start > 0.6; });
}

void GameMotion::Pose(const engine::MeshRenderer& r, engine::render::DrawPose& pose) const {
    auto it = adjust_.find(&r);
    if (it == adjust_.end() || it->second.frame != frame_) return;
    // "after" acts first, in the mesh's own space, then the model places it, and "before" moves
    // the result in the world. A spin therefore turns a coin about itself, while a bob lifts it
    // straight up.
    pose.model = it->second.before * pose.model * it->second.after;
    if (it->second.coneFill >= 0) pose.coneFill = it->second.coneFill;
}

void GameMotion::Turn(const engine::SceneObject& picture, engine::render::WidgetTurn& turn) const {
    if (&picture != wheelArrow_) return;
    turn.degrees += wheelTurn_;
    turn.smear = wheelSmear_;
}

void GameMotion::DrawEffects(engine::render::GlRenderer& gl, const glm::mat4& view) const {
    // The inverse of the view holds the camera's right and up in its first two columns, and discs
    // built on them face the viewer from any angle.
    const glm::mat4 cam = glm::inverse(view);
    const glm::vec3 right = glm::vec3(cam[0]), up = glm::vec3(cam[1]);
    auto disc = [&](const glm::vec3& c, float radius, engine::Color colour) {
        const int steps = 12;
        for (int i = 0; i < steps; ++i) {
            const float a0 = 2 * kPi * static_cast<float>(i) / steps,
                        a1 = 2 * kPi * static_cast<float>(i + 1) / steps;
            // The rim has the same colour with no alpha, so the disc fades out softly without
            // darkening.
            const engine::Color rim{colour.r, colour.g, colour.b, 0};
            gl.WorldTriangle(c, c + radius * (right * std::cos(a0) + up * std::sin(a0)),
                             c + radius * (right * std::cos(a1) + up * std::sin(a1)), colour, rim, rim);
        }
    };
    const auto t = static_cast<float>(now_);
    for (const glm::vec3& lamp : alarms_) {
        const float pulse = 0.5f + 0.5f * std::sin(t * 12);
        disc(lamp + glm::vec3(0, 0.2f, 0), 0.9f + 0.3f * pulse, {1, 0.23f, 0.19f, 0.55f + 0.3f * pulse});
        const glm::vec3 floor{lamp.x, lamp.y + 0.25f, lamp.z}; // level with the lamp, over the walls
        for (int beam = 0; beam < 2; ++beam) {
            // Two beams, half a turn apart and 28 degrees wide. Heading 0 points along z, as the
            // sine on x and the cosine on z below show, which agrees with a rotation about y.
            const float heading = t * 3 * kPi + static_cast<float>(beam) * kPi, half = glm::radians(14.0f);
            const engine::Color core{1, 0.23f, 0.19f, 0.32f}, rim{1, 0.23f, 0.19f, 0};
            const int steps = 4;
            for (int i = 0; i < steps; ++i) {
                const float a0 = heading - half + 2 * half * static_cast<float>(i) / steps,
                            a1 = heading - half + 2 * half * static_cast<float>(i + 1) / steps;
                gl.WorldTriangle(floor, floor + 7.0f * glm::vec3(std::sin(a0), 0, std::cos(a0)),
                                 floor + 7.0f * glm::vec3(std::sin(a1), 0, std::cos(a1)), core, rim, rim);
            }
        }
    }
    for (const Burst& b : bursts_) {
        const auto k = static_cast<float>((now_ - b.start) / 0.6);
        for (int i = 0; i < 10; ++i) {
            // Directions come from the index alone, about 137 degrees apart, so each piece keeps
            // its course from frame to frame with nothing stored. The upward part stays between
            // 0.2 and 1, so no piece flies into the floor.
            const float a = static_cast<float>(i) * 2.399f;
            const glm::vec3 out{std::cos(a), 0.6f + 0.4f * std::sin(a * 3), std::sin(a)};
            if (b.puff)
                disc(b.at + out * (0.9f * k), 0.45f + 0.5f * k, {0.92f, 0.95f, 1, 0.75f * (1 - k)});
            else
                disc(b.at + out * (1.4f * k), 0.16f * (1 - k) + 0.05f, {1, 0.84f, 0.29f, 1 - k});
        }
    }
}

void GameMotion::DrawOverlay(engine::render::GlRenderer& gl) const {
    if (completeFor_ < 0 || completeFor_ > 2.5) return;
    const auto k = static_cast<float>(completeFor_);
    const engine::Color colours[] = {{1, 0.84f, 0.29f, 1},
                                     {0.37f, 0.83f, 0.54f, 1},
                                     {0.18f, 0.72f, 1, 1},
                                     {1, 0.23f, 0.19f, 1},
                                     {0.9f, 0.91f, 0.94f, 1}};
    // Pieces thrown up and out from the title, falling and tumbling, fading at the end.
    const glm::vec2 from{screen_.x / 2, screen_.y * 0.7f};
    // Each piece's place is worked out from its index and the time since the panel appeared, so no
    // particle list is needed. Piece 0 starts at (700, 300) a second, and after one second it is
    // 700 to the right and 600 below the start.
    for (int i = 0; i < 60; ++i) {
        const float a = static_cast<float>(i) * 2.399f,
                    speed = 700 + 500 * std::fmod(static_cast<float>(i) * 0.618f, 1.0f);
        const glm::vec2 v{std::cos(a) * speed, std::fabs(std::sin(a)) * speed * 0.8f + 300};
        const glm::vec2 p = from + v * k + glm::vec2{0, -900} * k * k;
        engine::Color c = colours[i % 5];
        // Full until 1.5 seconds, half at 2 and gone at 2.5, which is where the early return above
        // stops the drawing.
        c.a = std::clamp(2.5f - k, 0.0f, 1.0f);
        // The height shrinks to nothing and grows again with the cosine, which looks like a flat
        // piece turning over. The speed differs by index, from 4 to 10 radians a second, so the
        // pieces don't flip together.
        const float spin = a + k * (4 + static_cast<float>(i % 7)), w = 16,
                    h = 28 * std::fabs(std::cos(spin));
        const glm::vec2 x{std::cos(a) * w, std::sin(a) * w}, y{-std::sin(a) * h, std::cos(a) * h};
        gl.Quad2D(p - x - y, p + x - y, p + x + y, p - x + y, c, c, c, c);
    }
}

} // namespace app::looks
