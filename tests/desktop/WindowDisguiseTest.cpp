#include "desktop/WindowFixture.h"
#include "engine/core/Camera.h"
#include "game/player/ShapeShifter.h"

#include <algorithm>

namespace {

using namespace support;

// Lesson 2 played through the window's event queue: the player walks into the transformation
// zone (held W, or a finger's drag that keeps steering) and a press where the barrel is drawn,
// by mouse or by touch, disguises the player. The barrel is drawn over the joystick's area.
struct DisguiseCase {
    const char* name;
    Pointer tap;
    bool dragWithAnotherFinger; // else the W key steers and is let go before the tap
};

class WindowDisguiseTest : public WindowFixture, public ::testing::WithParamInterface<DisguiseCase> {};

bool Disguised(DesktopPlayer& p) {
    engine::SceneObject* player = p.world().Find("Player");
    auto* s = player ? player->GetComponent<ShapeShifter>() : nullptr;
    return s && s->isShapeShifted;
}

TEST_P(WindowDisguiseTest, ATapOnTheLitBarrelInTheZoneDisguisesThePlayer) {
    const DisguiseCase& c = GetParam();
    // Lesson 1 is walked by its recorded joystick entries; lesson 2 by the events below.
    app::RunOptions o = Options("data", 700);
    o.scene = 0;
    o.windowWidth = 270; // the screen's units stay the same
    o.windowHeight = 480;
    o.input = DECOY_SOURCE_DIR "/tests/solutions/tutorial1-complete.json";
    DesktopPlayer player(o);
    int tapAt = -1, disguisedAt = -1, lesson = -1;
    float zAtTap = 0, zLater = 0;
    Vector2 barrel, barrelY;
    player.beforeFrame = [&](DesktopPlayer& p, int frame) {
        engine::SceneObject* root = p.world().Find("Disguise");
        if (lesson < 0 && root && root->activeInScene() && frame > 360) lesson = frame;
        if (lesson < 0) return;
        const int t = frame - lesson;
        engine::SceneObject* hero = p.world().Find("Player");
        const float z = hero ? hero->transform().position().z : -100;
        if (t == 5) {
            if (c.dragWithAnotherFinger) {
                Push(p, Pointer::Touch, SDL_FINGERDOWN, {0.5f, 0.85f}, 7);
            } else {
                PressKey(SDLK_w, true);
            }
        }
        if (c.dragWithAnotherFinger && t >= 7 && tapAt < 0)
            Push(p, Pointer::Touch, SDL_FINGERMOTION, {0.5f, 0.80f}, 7);
        if (tapAt < 0 && t > 5 && z >= -3.6f) {
            if (!c.dragWithAnotherFinger) PressKey(SDLK_w, false);
            engine::SceneObject* b = p.world().Find("Barrel");
            ASSERT_NE(b, nullptr);
            const engine::Vector3 v = engine::Camera::main()->WorldToViewport(b->transform().position() +
                                                                              engine::Vector3{0, 0.6f, 0});
            barrel = {v.x, 1 - v.y};
            barrelY = {0, v.y};
            Push(p, c.tap, SDL_FINGERDOWN, barrel, 8);
            tapAt = frame;
            zAtTap = z;
        }
        if (tapAt >= 0 && frame == tapAt + 2) Push(p, c.tap, SDL_FINGERUP, barrel, 8);
        if (tapAt >= 0 && disguisedAt < 0 && Disguised(p)) disguisedAt = frame;
        if (tapAt >= 0 && frame == tapAt + 30) zLater = z;
    };
    ASSERT_EQ(player.Run(), 0) << player.reason();
    ASSERT_GE(lesson, 0) << "lesson 2 never started";
    ASSERT_GE(tapAt, 0) << "the player never reached the zone";
    EXPECT_LT(barrelY.y, 0.55f) << "the barrel is drawn over the joystick's area";
    EXPECT_GE(disguisedAt, tapAt) << c.name;
    EXPECT_LE(disguisedAt, tapAt + 4) << c.name;
    if (c.dragWithAnotherFinger) {
        EXPECT_GT(zLater - zAtTap, 0.3f) << "the first finger stopped steering";
    }
}

INSTANTIATE_TEST_SUITE_P(Presses, WindowDisguiseTest,
                         ::testing::Values(DisguiseCase{"mouse", Pointer::Mouse, false},
                                           DisguiseCase{"touch", Pointer::Touch, false},
                                           DisguiseCase{"second finger", Pointer::Touch, true}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

} // namespace
