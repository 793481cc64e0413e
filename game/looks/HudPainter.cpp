/*
 * Paints one frame's HUD from a HudState, in screen units where y grows upward. Draw opens a 2D
 * pass, lays the alarm banner, indicators and capture warning downward from the top bar, puts
 * marks at the guards, and closes the pass. The running height `below` is what joins these blocks:
 * one that stacks takes its own height off, so their order in the code is their order on screen.
 * Labels, pills and bars come from small helpers that measure with the renderer's font, and short
 * texts are formatted in stack buffers. Wrapped texts share one scratch vector of views, refilled
 * for each text.
 */
#include "game/looks/HudPainter.h"

#include "engine/render/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace app::looks {

namespace {

using engine::Color;
using engine::render::GlRenderer;

const Color kInk{0.9f, 0.92f, 0.95f, 1};
const Color kGold{1, 0.84f, 0.29f, 1};
const Color kRed{0.86f, 0.16f, 0.12f, 1};
const Color kGreen{0.36f, 0.78f, 0.42f, 1};
const Color kShade{0.05f, 0.06f, 0.1f, 0.78f};

// Scales the colour's own opacity instead of replacing it, so a translucent colour stays
// translucent in proportion.
Color Alpha(Color c, float a) {
    c.a *= a;
    return c;
}

// A line of the HUD printed into a buffer of its own: a frame's texts allocate nothing.
class Printed {
public:
    // Needs at least one argument after the format, so a lone string goes to the other constructor
    // and a % in it stays plain text. snprintf returns the length it wanted, not what it wrote:
    // 250 wanted becomes 199 kept, and an error gives an empty text.
    template <class A, class... More> explicit Printed(const char* format, A arg, More... more) {
        const int n = std::snprintf(text_, sizeof text_, format, arg, more...);
        size_ = n < 0 ? 0 : std::min(static_cast<std::size_t>(n), sizeof text_ - 1);
    }
    explicit Printed(std::string_view plain) : size_(std::min(plain.size(), sizeof text_)) {
        plain.copy(text_, size_);
    }
    // The view points into this object, so it must not outlive it. A temporary passed straight to
    // Pill or Label lasts until that call ends.
    operator std::string_view() const { return {text_, size_}; }

private:
    char text_[200];
    std::size_t size_ = 0;
};

// Seconds as the HUD shows them: one decimal, never below zero.
double Seconds(float s) {
    return std::max(0.0f, s);
}

// A line with a dark drop shadow, left at x (or centred on x), shrunk to fit maxWidth.
float Label(GlRenderer& gl, std::string_view text, float x, float baseline, float size, Color c,
            bool centred = false, float maxWidth = 1e9f) {
    float w = gl.font().Width(text, size);
    // Shrinking stops at kMinText, so a long line can still exceed maxWidth: size 46 at 1200 wide
    // for 1020 would need 39.1 but gets 44. The width is measured again because centring and the
    // return value depend on it.
    if (w > maxWidth) {
        size = std::max(HudPainter::kMinText, size * maxWidth / w);
        w = gl.font().Width(text, size);
    }
    const float left = centred ? x - w / 2 : x;
    // The shadow goes first so the text covers it, and its opacity follows the text's so both fade
    // together.
    gl.TextLine(text, left + 3, baseline - 3, size, {0, 0, 0, 0.6f * c.a});
    gl.TextLine(text, left, baseline, size, c);
    return w;
}

// A rounded pill behind a line of text; returns its width.
float Pill(GlRenderer& gl, std::string_view text, float x, float y, float size, Color fill, Color ink,
           float iconWidth = 0) {
    const float h = size * 1.7f, pad = size * 0.45f;
    const float w = gl.font().Width(text, size) + 2 * pad + iconWidth;
    // The rectangle runs between the centres of the two end discs, so the rounded ends stay inside
    // the returned width.
    gl.Rect(x + h / 2, y, w - h, h, fill);
    gl.Disc(x + h / 2, y + h / 2, h / 2, fill);
    gl.Disc(x + w - h / 2, y + h / 2, h / 2, fill);
    gl.TextLine(text, x + pad + iconWidth, y + h / 2 - size * 0.36f, size, ink);
    return w;
}

// Here x is the left edge and y the middle height. The dark disc must follow the gold one, as it
// makes the hole in the key's head.
void KeyIcon(GlRenderer& gl, float x, float y, float s) {
    gl.Disc(x + s * 0.3f, y, s * 0.28f, kGold);
    gl.Disc(x + s * 0.3f, y, s * 0.12f, kShade);
    gl.Rect(x + s * 0.5f, y - s * 0.07f, s * 0.6f, s * 0.14f, kGold);
    gl.Rect(x + s * 0.9f, y - s * 0.3f, s * 0.1f, s * 0.25f, kGold);
}

// The 84 units kept for the icon put the text at x + 103.8, clear of the key, which ends near x +
// 90. At size 44 the pill is 74.8 high, so 0.85 of the size is its exact middle.
float KeyPill(GlRenderer& gl, int keys, float x, float y) {
    const float size = 44;
    const float w = Pill(gl, keys > 1 ? Printed("Keys %d", keys) : Printed("Key"), x, y, size,
                         {0.35f, 0.27f, 0.05f, 0.95f}, kGold, 84);
    KeyIcon(gl, x + 22, y + size * 0.85f, 62);
    return w;
}

// `d` should have length 1, since the arrow's length and width are multiples of it. The larger
// dark triangle is drawn first and shows as an outline.
void Arrow(GlRenderer& gl, engine::Vector2 tip, engine::Vector2 d, float size, Color c) {
    const glm::vec2 t{tip.x, tip.y}, dir{d.x, d.y}, side{-d.y, d.x};
    const glm::vec2 base = t - dir * size;
    gl.Triangle(t + dir * 6.0f, base + side * (size * 0.62f) - dir * 4.0f,
                base - side * (size * 0.62f) - dir * 4.0f, {0, 0, 0, 0.5f});
    gl.Triangle(t, base + side * (size * 0.55f), base - side * (size * 0.55f), c);
}

// Centred on cx with y at the bottom. The clamp keeps an out-of-range fill inside the dark
// backing.
void Bar(GlRenderer& gl, float cx, float y, float w, float h, float fill, Color c) {
    gl.Rect(cx - w / 2 - 5, y - 5, w + 10, h + 10, {0, 0, 0, 0.7f});
    gl.Rect(cx - w / 2, y, w * std::clamp(fill, 0.0f, 1.0f), h, c);
}

} // namespace

// The views point into `text`, which must outlive them. Empty text or only spaces gives no lines.
void WrapWords(const engine::render::Font& font, std::string_view text, float size, float width,
               std::vector<std::string_view>& lines) {
    lines.clear();
    // A line runs from its first word's start to its last word's end, as the text has it.
    std::size_t lineStart = std::string_view::npos, lineEnd = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        const std::size_t end = std::min(text.find(' ', i), text.size());
        // Measures the line with the next word added. If "one two" fits but "one two three" does
        // not, "one two" is stored and "three" starts the next line. A line's first word is not
        // measured, which is how an overlong word gets a line to itself.
        if (lineStart != std::string_view::npos &&
            font.Width(text.substr(lineStart, end - lineStart), size) > width) {
            lines.push_back(text.substr(lineStart, lineEnd - lineStart));
            lineStart = std::string_view::npos;
        }
        if (lineStart == std::string_view::npos) lineStart = i;
        lineEnd = end;
        i = end;
    }
    if (lineStart != std::string_view::npos) lines.push_back(text.substr(lineStart, lineEnd - lineStart));
}

void HudPainter::Draw(const HudState& s, GlRenderer& gl, float W, float H) {
    gl.Begin2D(W, H);
    // Swings between 0 and 1, 1.4 times per unit of s.time; the blinking and bobbing parts below
    // share it and so move in step.
    const float pulse =
        0.5f + 0.5f * std::sin(static_cast<float>(s.time) * 2 * std::numbers::pi_v<float> * 1.4f);
    float below = H - s.barHeight; // the top of the free play area, going down as things stack

    if (s.playing) {
        if (s.alarmOn) {
            // The whole screen's edge glows red and pulses while the alarm sounds.
            const float e = 26, a = 0.35f + 0.45f * pulse;
            gl.Rect(0, 0, W, e, Alpha(kRed, a));
            gl.Rect(0, H - e, W, e, Alpha(kRed, a));
            gl.Rect(0, 0, e, H, Alpha(kRed, a));
            gl.Rect(W - e, 0, e, H, Alpha(kRed, a));
            const float h = 150;
            gl.Rect(0, below - h, W, h, {0.62f, 0.06f, 0.05f, 0.88f});
            Label(gl, "ALARM! Guards are after you", W / 2, below - 62, 56, {1, 1, 1, 1}, true, W - 60);
            // A running switch-off countdown outranks the hint about the plate, and hiding is
            // advised only when neither applies.
            const Printed sub = s.alarmSwitchingOff ? Printed("Switching off in %.1f s: stay on the plate",
                                                              Seconds(s.alarmOffIn))
                                : s.alarmHasPlate   ? Printed("Stand on the plate to switch it off")
                                                    : Printed("Get out of sight");
            Label(gl, sub, W / 2, below - 128, 46, {1, 0.9f, 0.85f, 1}, true, W - 60);
            below -= h;
        }
        if (!s.tutorial) {
            // The bar's first row: what the player holds and what is left; the goal under it.
            float x = rowLeft;
            const float y = H - s.barHeight + HudLayout::kRowAboveBottom, size = 44;
            // Each pill moves x on by its own width plus a gap of 14, so an absent one leaves no
            // hole. Coins vanish at zero left, while panels stay up when all are hacked, as in
            // 3/3.
            if (s.coinsLeft > 0)
                x += Pill(gl, Printed("Coins left %d", s.coinsLeft), x, y, size, kShade, kGold) + 14;
            if (s.panels > 0)
                x += Pill(gl, Printed("Panels %d/%d", s.panelsHacked, s.panels), x, y, size, kShade,
                          {0.42f, 0.82f, 1, 1}) +
                     14;
            if (s.keys > 0) x += KeyPill(gl, s.keys, x, y) + 14;
            Label(gl, Printed("Goal: %s", s.goal.c_str()), 30, H - s.barHeight + 38, 46, kInk, false, W - 60);
        } else if (s.keys > 0) {
            // The lesson's bar holds its clip and text: the key shows under it.
            KeyPill(gl, s.keys, 30, below - 100);
            below -= 100;
        }
        // What the player is now: disguised (with its time), carrying something.
        if (s.disguiseLeft >= 0) {
            const float y = below - 110, r = 40;
            // For the last 1.5 seconds the pill turns red and its opacity pulses between 0.6 and
            // 1.
            const Color c = s.disguiseLeft < 1.5f ? Alpha(kRed, 0.6f + 0.4f * pulse) : kShade;
            Pill(gl, Printed("Disguised %.1f s", Seconds(s.disguiseLeft)), 30, y, 48, c, kGold, 2 * r + 10);
            gl.Disc(50 + r, y + 41, r, {0, 0, 0, 0.6f});
            gl.Radial(50, y + 1, 2 * r, 2 * r, s.disguiseFill, kGold);
            below -= 110;
        }
        if (!s.carrying.empty()) {
            const float y = below - 100;
            Pill(gl, Printed("Carrying %s: tap it to put down", s.carrying.c_str()), 30, y, 44, kShade, kInk);
            below -= 100;
        }

        for (std::size_t i = 0; i < s.guards.size(); ++i) {
            const GuardMark& g = s.guards[i];
            if (g.chasing) {
                // A chasing guard hides its view fan: a red "!" over its head says it is coming.
                const float r = 34 + 6 * pulse;
                gl.Disc(g.at.x, g.at.y + 40, r + 5, {0, 0, 0, 0.55f});
                gl.Disc(g.at.x, g.at.y + 40, r, kRed);
                Label(gl, "!", g.at.x, g.at.y + 20, 60, {1, 1, 1, 1}, true);
            }
            // The maxHealth test also guards the division below.
            if (g.showHealth && g.maxHealth > 0) {
                const float f = static_cast<float>(g.health) / static_cast<float>(g.maxHealth);
                Bar(gl, g.at.x, g.at.y - 40, 220, 30, f, f > 0.5f ? kGreen : f > 0.25f ? kGold : kRed);
                Label(gl, Printed("%d / %d", std::max(g.health, 0), g.maxHealth), g.at.x, g.at.y - 88, 44,
                      kInk, true);
            }
            // A negative capture means no countdown. The bar's backing starts 85 above the mark,
            // just where the "!" disc's dark rim ends at its largest.
            if (g.capture >= 0) Bar(gl, g.at.x, g.at.y + 90, 260, 38, g.capture, kRed);
        }
        // Negative means nobody is capturing; otherwise it must be an index into this same state's
        // guards.
        if (s.nearestCapture >= 0) {
            const GuardMark& g = s.guards[static_cast<std::size_t>(s.nearestCapture)];
            const float y = below - 110;
            gl.Rect(0, y, W, 100, Alpha({0.4f, 0.02f, 0.02f, 1}, 0.75f));
            Label(gl, Printed("Get away! Caught in %.1f s", Seconds(g.captureLeft)), W / 2, y + 32, 54,
                  {1, 1, 1, 1}, true, W - 60);
            below -= 110;
        }
        if (!s.fightHint.empty()) {
            // Centres the text itself: the 20 taken off roughly matches the pill's left padding of
            // 20.7.
            const float w = gl.font().Width(s.fightHint, 46);
            Pill(gl, s.fightHint, (W - w) / 2 - 20, HudLayout::kBottom + 200, 46, kShade, kGold);
        }
        if (s.showArrow) {
            // The colour hangs on the exact label text, so a renamed label falls back to gold.
            const Color c = s.arrowLabel == "Exit" || s.arrowLabel == "Flag" ? kGreen
                            : s.arrowLabel == "Plate"                        ? kRed
                                                                             : kGold;
            // Under whatever stacked up below the bar (banner, indicators), not over it.
            engine::Vector2 at = s.arrow.at;
            at.y = std::min(at.y, below - 70);
            // Only the arrow bobs, by up to 10 units; its label is placed from `at` and holds
            // still.
            const engine::Vector2 tip = at + s.arrow.direction * (10 * pulse);
            Arrow(gl, tip, s.arrow.direction, 78, c);
            // The label sits inside the arrow's tail, towards the screen's centre.
            const engine::Vector2 l = at - s.arrow.direction * 140;
            Label(gl, s.arrowLabel, l.x, l.y - 16, 46, c, true);
        }
    }
    if (!s.endReason.empty()) {
        // The wrapped lines are views into the state's string, so they are good only within this
        // call, and the verdict below reuses the same vector.
        std::vector<std::string_view>& lines = lines_;
        WrapWords(gl.font(), s.endReason, 48, W - 120, lines);
        float y = H / 2 + 50;
        for (std::string_view line : lines) {
            Label(gl, line, W / 2, y, 48, {1, 0.88f, 0.85f, 1}, true);
            y -= 62;
        }
    }
    if (!s.verdict.empty()) {
        // Full strength until the last half second, then a linear fade: 0.25 seconds before the
        // end gives 0.5.
        const float fade = std::clamp((Feedback::kVerdictSeconds - s.verdictAge) / 0.5f, 0.0f, 1.0f);
        std::vector<std::string_view>& lines = lines_;
        WrapWords(gl.font(), s.verdict, 60, W - 200, lines);
        // The box grows 76 per line, the same step as the baselines, so the last line sits 71
        // above its bottom whatever the count.
        const float h = 90 + 76 * static_cast<float>(lines.size());
        const float y = H * 0.58f;
        gl.Rect(60, y, W - 120, h,
                Alpha(s.verdictPassed ? Color{0.1f, 0.45f, 0.18f, 1} : Color{0.55f, 0.1f, 0.08f, 1},
                      0.92f * fade));
        float base = y + h - 95;
        for (std::string_view line : lines) {
            Label(gl, line, W / 2, base, 60, Alpha({1, 1, 1, 1}, fade), true);
            base -= 76;
        }
    }
    // Pairs with Begin2D at the top, so an early return added between them would leave the 2D pass
    // open.
    gl.End2D();
}

} // namespace app::looks
