#include "desktop/WindowFixture.h"
#include "engine/media/VideoClip.h"

#include <string>

namespace {

using support::PictureSize;

// Every lesson of the shipped tutorial plays a recorded clip: its description loads, names a
// sheet, and the sheet is a picture of whole tiles, columns by rows.
TEST(ShippedClipsTest, EveryTutorialLessonHasASheetThatLoads) {
    const std::string root = std::string(DECOY_SOURCE_DIR) + "/assets";
    std::ifstream in(root + "/scenes/Tutorial.json");
    const auto scene = nlohmann::json::parse(in);
    std::vector<std::string> clips;
    for (const auto& o : scene.at("objects"))
        for (const auto& c : o.value("components", nlohmann::json::array()))
            if (c.value("type", "") == "TutorialManager")
                for (const auto& level : c.at("tutorialLevels"))
                    clips.push_back(level.at("videoClip"));
    ASSERT_EQ(clips.size(), 6u);
    for (const std::string& name : clips) {
        SCOPED_TRACE(name);
        const auto clip = engine::LoadVideoClip(root + "/videos/" + name + ".json");
        ASSERT_NE(clip, nullptr);
        ASSERT_FALSE(clip->sheet.empty()) << "a title card only";
        const auto [w, h] = PictureSize(root + "/videos/" + clip->sheet);
        ASSERT_GT(w, 0) << clip->sheet << " is not a readable PNG";
        const int rows = (clip->frameCount + clip->columns - 1) / clip->columns;
        EXPECT_EQ(w % clip->columns, 0) << w;
        EXPECT_EQ(h % rows, 0) << h;
        EXPECT_NEAR(clip->length, clip->frameCount / clip->frameRate, 1e-3);
    }
}

} // namespace
