#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "game/flow/GameManager.h"
#include "game/looks/FeedbackRules.h"
#include "game/tutorial/TutorialManager.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class World;
} // namespace engine
class Door;
class Enemy;
class HackingPoint;
class Key;
class PresureTrigger;
class ShapeShifter;

namespace app::looks {

// The HUD's layout in screen units (the UI's 1080-wide reference screen).
struct HudLayout {
    // The level's bar: coins, goal, indicators. Upright the indicators take a row of their own
    // under the coin counter and the watch-ad button; on a screen wider than tall they share it.
    static constexpr float kTopBar = 340;
    static constexpr float kTopBarWide = 250;
    static constexpr float kTutorialBar = 390; // the tutorial's: clip and lesson text
    static constexpr float kBottom = 150;      // the banner ad
    // The indicators' row, from the bar's bottom edge.
    static constexpr float kRowAboveBottom = 95;
};

// A guard as the HUD marks it, in screen units over its head.
struct GuardMark {
    engine::Vector2 at;
    bool chasing = false;
    bool showHealth = false;
    int health = 0, maxHealth = 0;
    float capture = -1;    // the fill of its countdown nearest to finishing, -1: none runs
    float captureLeft = 0; // seconds until that countdown captures
};

// Everything the HUD shows this frame, read from the game's state; drawing reads nothing else.
struct HudState {
    bool playing = false;  // a level or lesson in play: the bar's goal and indicators show
    bool tutorial = false; // the tutorial scene (its own, taller bar)
    float barHeight = 0;
    std::string goal;
    int coinsLeft = 0, coinsTotal = 0;
    int panels = 0, panelsHacked = 0;
    int keys = 0;
    std::string carrying;    // the carried prop's name
    float disguiseLeft = -1; // seconds, -1 when not disguised
    float disguiseFill = 0;
    bool alarmOn = false, alarmSwitchingOff = false, alarmHasPlate = false;
    float alarmOffIn = 0; // seconds left on the disable countdown
    bool showArrow = false;
    EdgeArrow arrow;
    std::string arrowLabel;
    std::vector<GuardMark> guards;
    int nearestCapture = -1; // index into guards
    std::string fightHint;
    std::string verdict; // after a lesson: passed, or why not
    bool verdictPassed = false;
    float verdictAge = 0;
    std::string endReason; // under the level's end screen
    double time = 0;

    // As nothing was observed, the texts and marks keeping their room for the next frame.
    void Clear();
};

// Reads the game's state into a HudState each frame. It keeps a little memory of its own: when a
// guard was last hit, since when a capture slider shows, and the lesson just judged across the
// tutorial's reload. It only reads the game; it never changes it.
class Feedback {
public:
    // Into s, which keeps its room from frame to frame.
    void Observe(engine::World& world, HudState& s);

    static constexpr float kVerdictSeconds = 3;
    static constexpr float kHitSeconds = 4;

private:
    struct GuardTrack {
        int lastHealth = 0;
        double hitTime = -1e9;
        double sliderSince = -1;
    };
    void NoteSceneChange(double now);
    LevelContents ReadContents(engine::World& world);
    // The next thing to walk to: a key, the door it opens, a plate while the alarm sounds, the exit.
    const engine::SceneObject* NextObjective(engine::World& world, const ShapeShifter& player,
                                             std::string& label);

    engine::Ref<GameManager> flow_;
    engine::Ref<TutorialManager> tutorial_;
    std::map<const Enemy*, GuardTrack> guards_;
    // The lesson in play and what held at the last look, for the verdict after its reload.
    std::string lessonKey_;
    LessonCheck lastCheck_;
    std::string verdict_;
    bool verdictPassed_ = false;
    double verdictTime_ = -1e9;
    // The goal's line, made again only when what the level holds changes.
    LevelContents goalOf_;
    std::string goal_;
    bool goalMade_ = false;
    // Scratch of each frame, its room kept from frame to frame.
    std::vector<Enemy*> enemies_;
    std::vector<Door*> doors_, closed_;
    std::vector<Key*> keys_;
    std::vector<Enemy*> keepers_;
    std::vector<HackingPoint*> panels_;
    std::vector<PresureTrigger*> plates_;
    std::vector<CaptureCountdown> countdowns_;
};

} // namespace app::looks
