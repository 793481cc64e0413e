#pragma once

#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

#include <string>
#include <vector>

namespace app::looks {

// What a level holds that stands between the player and the exit, read from its objects.
struct LevelContents {
    int looseKeys = 0;   // keys lying about
    int keyGuards = 0;   // guards that drop a key when beaten
    int closedDoors = 0; // doors that want a key
    int panels = 0;      // hacking points
    bool alarm = false;  // an alarm that keeps the exit shut while it sounds
    bool disguise = false;
    bool exit = false;
    bool operator==(const LevelContents&) const = default;
};

// The level's goal in one line: what opens the exit, in the order the player meets it.
std::string GoalText(const LevelContents& c);

// An arrow at the screen's edge towards a point off screen. `viewport` is the camera's
// viewport point (z the depth: behind the camera when negative); `area` the part of the screen
// the arrow may use (x, y, width, height in screen units), kept `margin` inside its edges.
struct EdgeArrow {
    bool onScreen = false;
    engine::Vector2 at;        // the arrow's tip, or the point itself when on screen
    engine::Vector2 direction; // unit, from the area's centre towards the point
};
EdgeArrow PlaceEdgeArrow(const engine::Vector3& viewport, engine::Vector2 screen, const float (&area)[4],
                         float margin);

// A box of the world (centre, rotation, half extents) and a segment: whether the segment
// passes through the box. Decides which walls stand between the camera and the player.
struct WorldBox {
    engine::Vector3 center;
    engine::Quaternion rotation;
    engine::Vector3 halfExtents;
};
bool SegmentHitsBox(const WorldBox& box, const engine::Vector3& from, const engine::Vector3& to);

// One capture countdown as the slider sees it: whether it shows and how full it is.
struct CaptureCountdown {
    bool running = false;
    float fill = 0; // 0 to 1
};
// The index of the countdown nearest to finishing (the fullest running one), -1 when none runs.
int NearestCountdown(const std::vector<CaptureCountdown>& countdowns);

// What a lesson asked for and what was true when the player reached its end.
struct LessonCheck {
    bool captured = false;
    bool needsDisguise = false, disguised = false;
    bool needsDoor = false, needsKill = false, doorUnlocked = false;
    bool needsSwitch = false, switchesDown = false;
    bool needsPanels = false, panelsDone = false;
};
// The line shown after a lesson: "Lesson passed", or "Try again: " and the first unmet need.
std::string LessonVerdict(bool passed, const LessonCheck& check);

} // namespace app::looks
