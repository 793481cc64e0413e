#include "support/FixtureRun.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// The trace lines that the input file's "inspect" entries wrote.
std::vector<json> ObjectLines(const support::FixtureRun& run) {
    std::vector<json> out;
    for (auto& l : run.lines)
        if (l["type"] == "inspect") out.push_back(l);
    return out;
}

const json* ComponentOf(const json& line, const std::string& type) {
    for (auto& c : line["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

TEST(ObjectLinesRunTest, ALineShowsFlagsPlaceAndEveryComponentsSceneFields) {
    auto run = support::RunFixture("flow", 1, 6, "object-lines.json");
    ASSERT_EQ(run.exitCode, 0) << run.text.substr(0, 2000);
    auto lines = ObjectLines(run);
    ASSERT_EQ(lines.size(), 4u);

    const json& label = lines[0];
    EXPECT_EQ(label["frame"], 2);
    EXPECT_EQ(label["object"], "LevelText");
    EXPECT_EQ(label["path"], "Canvas/StartPanel/LevelText");
    EXPECT_EQ(label["activeFlag"], true);
    EXPECT_EQ(label["activeInScene"], true);
    EXPECT_EQ(label["position"].size(), 3u);
    EXPECT_EQ(label["rotation"].size(), 3u);
    const json* text = ComponentOf(label, "Text");
    ASSERT_NE(text, nullptr) << label.dump();
    EXPECT_EQ((*text)["text"], "Level 0");
    EXPECT_EQ((*text)["enabled"], true);

    // Inactive objects are reached too, by name or by path.
    EXPECT_EQ(lines[1]["activeFlag"], false);
    EXPECT_EQ(lines[2]["path"], "Canvas/InGamePanel");
    EXPECT_EQ(lines[2]["activeFlag"], true); // the tap started the level

    // References in scene-file form: a path, and the component when the field holds one.
    const json* flow = ComponentOf(lines[3], "GameManager");
    ASSERT_NE(flow, nullptr);
    EXPECT_EQ((*flow)["inGamePanel"], json({{"path", "Canvas/InGamePanel"}}));
    EXPECT_EQ((*flow)["levelText"], json({{"path", "Canvas/StartPanel/LevelText"}, {"component", "Text"}}));
    EXPECT_EQ((*flow)["playerConfig"], "Player");
}

} // namespace
