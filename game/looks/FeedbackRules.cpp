/*
 * Turns plain values into what the HUD says and where its marks go: the goal line, the verdict
 * after a lesson, the edge arrow's place, the countdown to show, and whether a box cuts a line
 * between two points. No function here keeps state or relies on another having run, so callers may
 * use them in any order. In both texts the order of the tests matters, because an earlier match
 * hides the later ones.
 */
#include "game/looks/FeedbackRules.h"

#include <algorithm>
#include <cmath>

namespace app::looks {

namespace {

std::string Count(int n, const char* one, const char* many) {
    if (n == 1) return std::string("the ") + one;
    if (n == 2) return std::string("both ") + many;
    return "all " + std::to_string(n) + " " + many;
}

} // namespace

// Builds the full and the short wording side by side and picks one by length at the end. A loose
// key, a closed door and two panels with an alarm overflow 40 characters in full, so the result is
// "Key, door, 2 panels, alarm off, exit".
std::string GoalText(const LevelContents& c) {
    // Each step in full and in short, for a level with many steps to still fit one line.
    std::vector<std::pair<std::string, std::string>> steps;
    if (c.closedDoors > 0) {
        if (c.looseKeys > 0)
            steps.emplace_back("take the key", "key");
        else if (c.keyGuards > 0)
            steps.emplace_back("beat the key guard", "key guard");
        steps.emplace_back("open the door", "door");
    }
    if (c.panels > 0) {
        steps.emplace_back("hack " + Count(c.panels, "panel", "panels") +
                               (c.alarm ? ", alarm off" : " in time"),
                           std::to_string(c.panels) + (c.panels == 1 ? " panel" : " panels"));
        // The panel step already says "alarm off" in full, so this entry adds only to the short
        // wording. Its empty first half is also how the test for a single step below recognises
        // it.
        if (c.alarm) steps.emplace_back("", "alarm off");
    }
    // The short form may stay empty because the full line, "disguise to slip past, then exit", has
    // 32 characters and so is the one used.
    if (steps.empty() && c.disguise) steps.emplace_back("disguise to slip past", "");
    const std::string goal = c.exit ? "exit" : "flag";
    if (steps.empty()) return "Reach the " + goal;
    std::string full, brief;
    for (const auto& s : steps) {
        if (!s.first.empty()) full += (full.empty() ? "" : ", ") + s.first;
        if (!s.second.empty()) brief += (brief.empty() ? "" : ", ") + s.second;
    }
    // "then" where one step comes before the goal; the short words where the full ones would
    // not fit a phone's line (about 40 characters at the HUD's size).
    const bool one = steps.size() == 1 || (steps.size() == 2 && steps[1].first.empty());
    full += (one ? ", then " : ", ") + goal;
    std::string out = full.size() <= 40 ? full : brief + ", " + goal;
    out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

EdgeArrow PlaceEdgeArrow(const engine::Vector3& viewport, engine::Vector2 screen, const float (&area)[4],
                         float margin) {
    EdgeArrow a;
    const engine::Vector2 p{viewport.x * screen.x, viewport.y * screen.y};
    const float left = area[0] + margin, right = area[0] + area[2] - margin;
    const float bottom = area[1] + margin, top = area[1] + area[3] - margin;
    const engine::Vector2 centre{(left + right) / 2, (bottom + top) / 2};
    // Anywhere in the area counts as seen; the margin only keeps an arrow's tip off its edges.
    if (viewport.z > 0 && p.x >= area[0] && p.x <= area[0] + area[2] && p.y >= area[1] &&
        p.y <= area[1] + area[3]) {
        a.onScreen = true;
        a.at = p;
        a.direction = (p - centre).normalized();
        return a;
    }
    // Behind the camera the projection is mirrored through the centre.
    engine::Vector2 d = viewport.z > 0 ? p - centre : centre - p;
    // A point straight behind the camera lands on the centre and gives no direction, so the arrow
    // points down.
    if (d.sqrMagnitude() < 1e-6f) d = {0, -1};
    d = d.normalized();
    // Out along d from the centre to the first edge of the area.
    const float halfW = (right - left) / 2, halfH = (top - bottom) / 2;
    // A direction along one axis would divide by zero on the other; the huge value leaves the
    // choice to the axis that does move.
    const float tx = std::fabs(d.x) > 1e-6f ? halfW / std::fabs(d.x) : 1e9f;
    const float ty = std::fabs(d.y) > 1e-6f ? halfH / std::fabs(d.y) : 1e9f;
    // The nearer edge wins. With a half width of 500 and a half height of 675, an offset of (1080,
    // 95) meets the side first, and the tip sits 500 across and about 44 up from the centre.
    const float t = std::min(tx, ty);
    a.at = centre + d * t;
    a.direction = d;
    return a;
}

bool SegmentHitsBox(const WorldBox& box, const engine::Vector3& from, const engine::Vector3& to) {
    // In the box's own frame its faces line up with the axes, so each axis can be tested alone.
    const engine::Quaternion inv = engine::Quaternion::Inverse(box.rotation);
    const engine::Vector3 a = inv * (from - box.center), b = inv * (to - box.center);
    const engine::Vector3 d = b - a;
    float t0 = 0, t1 = 1;
    const float o[3] = {a.x, a.y, a.z}, v[3] = {d.x, d.y, d.z};
    const float h[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
    for (int i = 0; i < 3; ++i) {
        // A segment parallel to this pair of faces never crosses them: it is either between them
        // all along or misses the box.
        if (std::fabs(v[i]) < 1e-7f) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        float n = (-h[i] - o[i]) / v[i], f = (h[i] - o[i]) / v[i];
        if (n > f) std::swap(n, f);
        // t0 to t1 is the part of the segment inside all the slabs so far. From x = -3 to 3
        // against a half extent of 1 it shrinks to 1/3..2/3; once it is empty the box is missed. A
        // segment that starts inside keeps t0 at 0 and counts as a hit.
        t0 = std::max(t0, n);
        t1 = std::min(t1, f);
        if (t0 > t1) return false;
    }
    return true;
}

int NearestCountdown(const std::vector<CaptureCountdown>& countdowns) {
    int best = -1;
    for (int i = 0; i < static_cast<int>(countdowns.size()); ++i)
        if (countdowns[i].running && (best < 0 || countdowns[i].fill > countdowns[best].fill)) best = i;
    return best;
}

std::string LessonVerdict(bool passed, const LessonCheck& c) {
    if (passed) return "Lesson passed";
    std::string why = "reach the flag and try once more";
    // Needs are told in order of priority. The guard's case stands before the door's because both
    // look at doorUnlocked, and the door's wording would otherwise hide that a guard has to be
    // beaten.
    if (c.captured)
        why = "you were seen and caught";
    else if (c.needsDisguise && !c.disguised)
        why = "you were not disguised at the flag";
    else if (c.needsKill && !c.doorUnlocked)
        why = "beat the guard and open the door with its key";
    else if (c.needsDoor && !c.doorUnlocked)
        why = "open the door with the key first";
    else if (c.needsSwitch && !c.switchesDown)
        why = "the plate was not held down";
    else if (c.needsPanels && !c.panelsDone)
        why = "hack both panels before they lock";
    return "Try again: " + why;
}

} // namespace app::looks
