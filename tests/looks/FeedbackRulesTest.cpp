// The rules that decide what the HUD shows, apart from any scene: the goal line from a level's
// contents, where the arrow to an off-screen point sits, which wall hides the player, which
// capture countdown the slider shows, and the line after a lesson.
#include "game/looks/FeedbackRules.h"
#include "engine/render/Font.h"
#include "game/looks/HudPainter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using app::looks::LevelContents;

TEST(FeedbackRulesTest, GoalTextSaysWhatOpensTheExitInTheOrderThePlayerMeetsIt) {
    struct Case {
        LevelContents c;
        const char* goal;
    };
    const Case cases[] = {
        {{.exit = true}, "Reach the exit"},
        {{.disguise = true, .exit = true}, "Disguise to slip past, then exit"},
        {{.looseKeys = 1, .closedDoors = 1, .exit = true}, "Take the key, open the door, exit"},
        {{.keyGuards = 1, .closedDoors = 1, .exit = true}, "Beat the key guard, open the door, exit"},
        // The key already in hand: only the door is left.
        {{.closedDoors = 1, .exit = true}, "Open the door, then exit"},
        {{.panels = 1, .exit = true}, "Hack the panel in time, then exit"},
        {{.panels = 2, .exit = true}, "Hack both panels in time, then exit"},
        {{.panels = 3, .alarm = true, .exit = true}, "Hack all 3 panels, alarm off, then exit"},
        // An alarm without panels does not keep the exit shut.
        {{.alarm = true, .exit = true}, "Reach the exit"},
        {{}, "Reach the flag"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(app::looks::GoalText(k.c), k.goal);
}

TEST(FeedbackRulesTest, GoalTextFitsOneLineOnAPhoneForEveryMixOfObjectives) {
    engine::render::Font font;
    std::string error;
    ASSERT_TRUE(font.Load(engine::render::DefaultFontPath(), error)) << error;
    // The HUD's goal line: "Goal: " and the text at the smallest size, across the 1080 units
    // of a phone held upright, less the bar's margins.
    for (int keys : {0, 1})
        for (int guards : {0, 1})
            for (int panels : {0, 1, 2, 3})
                for (bool alarm : {false, true}) {
                    LevelContents c{.looseKeys = keys,
                                    .keyGuards = guards,
                                    .closedDoors = keys + guards > 0,
                                    .panels = panels,
                                    .alarm = alarm,
                                    .exit = true};
                    const std::string line = "Goal: " + app::looks::GoalText(c);
                    EXPECT_LE(font.Width(line, app::looks::HudPainter::kMinText), 1080 - 60) << line;
                }
    EXPECT_EQ(
        app::looks::GoalText({.looseKeys = 1, .closedDoors = 1, .panels = 3, .alarm = true, .exit = true}),
        "Key, door, 3 panels, alarm off, exit");
}

TEST(FeedbackRulesTest, EdgeArrowSitsOnTheEdgeOfThePlayAreaTowardsThePoint) {
    const engine::Vector2 screen{1080, 1920};
    const float area[4] = {0, 150, 1080, 1520}; // between the banner ad and the top bar
    const float margin = 70;
    const float top = 150 + 1520 - margin, bottom = 150 + margin, left = margin, right = 1080 - margin;
    const float cx = 540;
    struct Case {
        engine::Vector3 viewport;
        bool onScreen;
        float x, y; // where the tip sits
    };
    const Case cases[] = {
        {{0.5f, 0.5f, 5}, true, 540, 960},
        {{0.5f, 1640.0f / 1920, 5}, true, 540, 1640}, // in the margin: seen, no arrow
        {{0.5f, 3, 5}, false, cx, top},               // straight ahead, far up the screen
        {{0.5f, 0.95f, 5}, false, cx, top},           // under the top bar is off the play area
        {{3, 0.4f, 5}, false, right, -1},             // to the right
        {{-2, 0.4f, 5}, false, left, -1},             // to the left
        {{0.5f, 3, -5}, false, cx, bottom},           // behind the camera: mirrored
    };
    for (const Case& k : cases) {
        auto a = app::looks::PlaceEdgeArrow(k.viewport, screen, area, margin);
        EXPECT_EQ(a.onScreen, k.onScreen) << k.viewport.x << "," << k.viewport.y;
        EXPECT_NEAR(a.at.x, k.x, 0.5f);
        if (k.y >= 0) {
            EXPECT_NEAR(a.at.y, k.y, 0.5f);
        }
        EXPECT_NEAR(a.direction.magnitude(), 1, 1e-4f);
        // Off screen the tip lies on the edge of the area less its margin.
        if (!k.onScreen) {
            EXPECT_GE(a.at.x, left - 0.5f);
            EXPECT_LE(a.at.x, right + 0.5f);
            EXPECT_GE(a.at.y, bottom - 0.5f);
            EXPECT_LE(a.at.y, top + 0.5f);
            const bool onEdge = std::fabs(a.at.x - left) < 0.5f || std::fabs(a.at.x - right) < 0.5f ||
                                std::fabs(a.at.y - bottom) < 0.5f || std::fabs(a.at.y - top) < 0.5f;
            EXPECT_TRUE(onEdge) << a.at.x << "," << a.at.y;
        }
    }
    // Up and to the right on a tall screen: the line from the centre meets the top edge first.
    auto a = app::looks::PlaceEdgeArrow({2, 2, 5}, screen, area, margin);
    EXPECT_NEAR(a.at.y, top, 0.5f);
    EXPECT_GT(a.at.x, cx);
    EXPECT_LT(a.at.x, right);
    EXPECT_GT(a.direction.x, 0);
    EXPECT_GT(a.direction.y, 0);
}

TEST(FeedbackRulesTest, SeeThroughAWallHidesThePlayerOnlyWhenTheSightLineCrossesIt) {
    // A wall 8 long, 2.5 high and 1 thick, across the view at z = 6.
    const app::looks::WorldBox wall{{0, 1.25f, 6}, engine::Quaternion::identity(), {4, 1.25f, 0.5f}};
    const engine::Vector3 camera{0, 17, -4};
    struct Case {
        engine::Vector3 player;
        bool hidden;
    };
    const Case cases[] = {
        {{0, 1, 7}, true},   // right behind the wall
        {{0, 1, 12}, false}, // far behind: seen over its top
        {{0, 1, 3}, false},  // in front of it
        {{6, 1, 7}, false},  // beside it
    };
    for (const Case& k : cases)
        EXPECT_EQ(app::looks::SegmentHitsBox(wall, camera, k.player), k.hidden) << k.player.z;
    // A turned wall is tested in its own frame.
    const app::looks::WorldBox turned{{0, 1.25f, 6}, engine::Quaternion::Euler(0, 90, 0), {4, 1.25f, 0.5f}};
    EXPECT_FALSE(app::looks::SegmentHitsBox(turned, camera, {3, 1, 7}));
    EXPECT_TRUE(app::looks::SegmentHitsBox(turned, {-10, 1, 6}, {10, 1, 6}));
}

TEST(FeedbackRulesTest, CaptureTheSliderShowsTheCountdownNearestToFinishing) {
    using app::looks::CaptureCountdown;
    EXPECT_EQ(app::looks::NearestCountdown({}), -1);
    EXPECT_EQ(app::looks::NearestCountdown({{false, 0.9f}, {false, 0}}), -1);
    EXPECT_EQ(app::looks::NearestCountdown({{true, 0.1f}, {true, 0.7f}, {false, 0.95f}, {true, 0.3f}}), 1);
}

TEST(FeedbackRulesTest, LessonTheVerdictNamesTheFirstUnmetNeed) {
    using app::looks::LessonCheck;
    struct Case {
        bool passed;
        LessonCheck c;
        const char* line;
    };
    const Case cases[] = {
        {true, {}, "Lesson passed"},
        {false, {.captured = true, .needsDisguise = true}, "Try again: you were seen and caught"},
        {false, {.needsDisguise = true}, "Try again: you were not disguised at the flag"},
        {false, {.needsDoor = true}, "Try again: open the door with the key first"},
        {false, {.needsKill = true}, "Try again: beat the guard and open the door with its key"},
        {false, {.needsSwitch = true}, "Try again: the plate was not held down"},
        {false, {.needsPanels = true}, "Try again: hack both panels before they lock"},
        {false,
         {.needsDisguise = true, .disguised = true, .needsPanels = true},
         "Try again: hack both panels before they lock"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(app::looks::LessonVerdict(k.passed, k.c), k.line);
}

} // namespace
