// A view cone drawn through the window: walls stop it, low props do not.
#include "app/desktop/DesktopPlayer.h"
#include "desktop/WindowFixture.h"
#include "engine/core/Camera.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <memory>

namespace {

using support::Server;

struct Rgb {
    int r, g, b;
};

TEST(ViewConeTest, AWallStopsTheConeAndTheFloorBesideItIsTinted) {
    if (!Server().started()) GTEST_SKIP() << "no X server: " << Server().why();
    char tmpl[] = "/tmp/decoy-cone-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    app::RunOptions o = support::FixturePicture(dir, "cone", 3);
    app::desktop::DesktopPlayer player(o);
    // Floor points (x, z) in picture pixels, from the camera of the last frame.
    struct Spot {
        const char* what;
        float x, z;
        int px = 0, py = 0;
    };
    // Each spot with its mirror behind the eye (outside the cone, as far from the picture's
    // middle, so the vignette darkens both alike).
    Spot spots[] = {{"behind the wall", 1.5f, 6.5f}, {"its mirror", 1.5f, -6.5f},
                    {"beside the wall", -2.5f, 6},   {"its mirror", -2.5f, -6},
                    {"behind the crate", -4, 5},     {"its mirror", -4, -5}};
    player.beforeFrame = [&](app::desktop::DesktopPlayer& p, int frame) {
        if (frame != 2) return;
        engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        const float k = 540 / p.world().screenSize.x;
        for (Spot& s : spots) {
            const engine::Vector3 at = cam->WorldToScreen({s.x, 0, s.z});
            s.px = static_cast<int>(at.x * k);
            s.py = static_cast<int>((p.world().screenSize.y - at.y) * k);
        }
    };
    ASSERT_EQ(player.Run(), 0) << player.reason();

    int w = 0, h = 0, n = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> px(stbi_load(o.screenshot.c_str(), &w, &h, &n, 4),
                                                 stbi_image_free);
    ASSERT_NE(px, nullptr) << "no screenshot at " << o.screenshot;
    auto at = [&](const Spot& s) {
        EXPECT_TRUE(s.px >= 0 && s.px < w && s.py >= 0 && s.py < h) << s.what;
        const stbi_uc* p = px.get() + (static_cast<std::size_t>(s.py) * w + s.px) * 4;
        return Rgb{p[0], p[1], p[2]};
    };
    auto redder = [&](const Spot& s, const Spot& mirror) {
        return at(s).r - at(s).g - (at(mirror).r - at(mirror).g);
    };
    EXPECT_LE(std::abs(redder(spots[0], spots[1])), 4) << "the cone passed through the wall";
    EXPECT_GE(redder(spots[2], spots[3]), 40) << "no cone beside the wall";
    EXPECT_GE(redder(spots[4], spots[5]), 25) << "the crate, lower than a wall, cut the cone";
    std::filesystem::remove_all(dir);
}

} // namespace
