// The key light's shadows drawn through the window: with the shadow map a wall and a pole cast
// theirs along the light and nothing lies round under the pole; with round shadows (a slow
// phone's choice) only the disc under the pole is dark.
#include "app/desktop/DesktopPlayer.h"
#include "desktop/WindowFixture.h"
#include "engine/core/Camera.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

using support::Server;

TEST(ShadowTest, TheMapCastsAlongTheLightAndTheFallbackDrawsRoundOnes) {
    if (!Server().started()) GTEST_SKIP() << "no X server: " << Server().why();
    // Floor points (x, z), each against its mirror about the picture's middle (open floor, as
    // dark under the vignette).
    struct Spot {
        const char* what;
        float x, z;
        bool darkWithMap, darkWithBlobs;
        int px = 0, py = 0, mx = 0, my = 0;
    };
    for (const auto shadows : {app::RunOptions::Shadows::Map, app::RunOptions::Shadows::Blobs}) {
        const bool map = shadows == app::RunOptions::Shadows::Map;
        Spot spots[] = {{"in the wall's shadow", -2.5f, 3.0f, true, false},
                        {"in the pole's shadow, a metre from it", 1.4f, 2.75f, true, false},
                        {"beside the pole's foot, toward the light", 2.3f, 1.7f, false, true}};
        char tmpl[] = "/tmp/decoy-shadows-XXXXXX";
        const std::string dir = mkdtemp(tmpl);
        app::RunOptions o = support::FixturePicture(dir, "shadows", 3);
        o.shadows = shadows;
        app::desktop::DesktopPlayer player(o);
        player.beforeFrame = [&](app::desktop::DesktopPlayer& p, int frame) {
            if (frame != 2) return;
            engine::Camera* cam = engine::Camera::main();
            ASSERT_NE(cam, nullptr);
            const float k = 540 / p.world().screenSize.x, h = p.world().screenSize.y;
            for (Spot& s : spots) {
                const engine::Vector3 at = cam->WorldToScreen({s.x, 0, s.z}),
                                      mirror = cam->WorldToScreen({-s.x, 0, -s.z});
                s.px = static_cast<int>(at.x * k), s.py = static_cast<int>((h - at.y) * k);
                s.mx = static_cast<int>(mirror.x * k), s.my = static_cast<int>((h - mirror.y) * k);
            }
        };
        ASSERT_EQ(player.Run(), 0) << player.reason();

        int w = 0, h = 0, n = 0;
        std::unique_ptr<stbi_uc, void (*)(void*)> px(stbi_load(o.screenshot.c_str(), &w, &h, &n, 4),
                                                     stbi_image_free);
        ASSERT_NE(px, nullptr) << "no screenshot at " << o.screenshot;
        auto brightness = [&](int x, int y) {
            EXPECT_TRUE(x >= 0 && x < w && y >= 0 && y < h);
            const stbi_uc* p = px.get() + (static_cast<std::size_t>(y) * w + x) * 4;
            return p[0] + p[1] + p[2];
        };
        for (const Spot& s : spots) {
            const int darker = brightness(s.mx, s.my) - brightness(s.px, s.py);
            if (map ? s.darkWithMap : s.darkWithBlobs)
                EXPECT_GE(darker, 60) << s.what << (map ? ", shadow map" : ", round shadows");
            else
                EXPECT_LE(std::abs(darker), 6) << s.what << (map ? ", shadow map" : ", round shadows");
        }
        std::filesystem::remove_all(dir);
    }
}

} // namespace
