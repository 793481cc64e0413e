// The level's scenery is merged into a few buffers at its load; whatever becomes of a merged
// piece afterwards (moved, recoloured, see-through, gone), the picture is the one the same
// scene gives when it held those changes from the start.
#include "app/desktop/DesktopPlayer.h"
#include "desktop/WindowFixture.h"
#include "engine/core/MeshRenderer.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using support::Server;

struct Picture {
    int width = 0, height = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> rgba{nullptr, stbi_image_free};
};

// The scene's last picture after `changeAt`: the walls changed in that frame's step.
Picture Draw(const std::string& dir, int changeAt) {
    app::RunOptions o = support::FixturePicture(dir, "scenery", 5);
    app::desktop::DesktopPlayer player(o);
    player.beforeFrame = [&](app::desktop::DesktopPlayer& p, int frame) {
        if (frame != changeAt) return;
        engine::World& w = p.world();
        auto renderer = [&](const char* name) {
            engine::SceneObject* sceneObj = w.Find(name);
            EXPECT_NE(sceneObj, nullptr) << name;
            return sceneObj ? sceneObj->GetComponentInChildren<engine::MeshRenderer>() : nullptr;
        };
        w.Find("Moved")->transform().SetPosition({-2.5f, 1.25f, 0.5f});
        renderer("Recoloured")->color = {0.9f, 0.5f, 0.1f, 1};
        renderer("SeeThrough")->color.a = 0.3f;
        renderer("SeeThrough")->transparent = true;
        renderer("Lamp3")->emissive = false;
        w.Destroy(w.Find("Gone"));
    };
    Picture pic;
    EXPECT_EQ(player.Run(), 0) << player.reason();
    int n = 0;
    pic.rgba.reset(stbi_load(o.screenshot.c_str(), &pic.width, &pic.height, &n, 4));
    return pic;
}

TEST(SceneryTest, AMergedPieceThatChangesIsDrawnAsItIsNow) {
    if (!Server().started()) GTEST_SKIP() << "no X server: " << Server().why();
    char tmpl[] = "/tmp/decoy-scenery-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    // Changed after the first picture merged the walls, and before any picture.
    const Picture after = Draw(dir + "/after", 2), before = Draw(dir + "/before", 0);
    ASSERT_TRUE(after.rgba && before.rgba) << "no screenshot";
    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.height, before.height);
    int differ = 0;
    const std::size_t bytes = static_cast<std::size_t>(after.width) * after.height * 4;
    for (std::size_t i = 0; i < bytes; ++i)
        differ += std::abs(after.rgba.get()[i] - before.rgba.get()[i]) > 2;
    EXPECT_EQ(differ, 0) << "channels that differ by more than 2 of 255";
    std::filesystem::remove_all(dir);
}

} // namespace
