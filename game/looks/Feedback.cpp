/*
 * Reads the running level once per call and fills a HudState with what the HUD shows: goal,
 * counts, alarm, objective arrow, guard marks and lesson verdict. Observe drives it all, calling
 * ReadContents for the goal and NextObjective for the arrow. The member lists it passes to FindAll
 * are scratch space refilled before use, while guards_, lastCheck_ and the verdict carry over
 * between calls. A new GameManager or TutorialManager object is taken as a scene change, which
 * settles the last lesson and drops the guard records.
 */
#include "game/looks/Feedback.h"

#include "engine/core/Camera.h"
#include "engine/core/World.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Image.h"
#include "game/flow/GameManager.h"
#include "game/flow/eLayers.h"
#include "game/level/Alarm.h"
#include "game/level/AlarmDisableTimer.h"
#include "game/level/Coin.h"
#include "game/level/Door.h"
#include "game/level/Enemy.h"
#include "game/level/EnemyAttachment.h"
#include "game/level/HackingPoint.h"
#include "game/level/Key.h"
#include "game/level/LevelCompleteZone.h"
#include "game/level/MoneyCollection.h"
#include "game/level/PresureTrigger.h"
#include "game/player/ShapeShifter.h"
#include "game/tutorial/TutorialLevelEnd.h"
#include "game/tutorial/TutorialManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app::looks {

namespace {

bool Shown(const engine::SceneObject* sceneObj) {
    return sceneObj && sceneObj->activeInScene();
}

int KeysHeld(const ShapeShifter& p) {
    int n = 0;
    for (Collectable* c : p.Collectables())
        n += dynamic_cast<Key*>(c) != nullptr;
    return n;
}

// A guard counts as a key holder if the template of an attachment below it carries a Key, so this
// is known before the guard dies.
bool DropsKey(const Enemy& e) {
    bool drops = false;
    e.sceneObject().ForEachInChildren<EnemyAttachment>(
        [&](EnemyAttachment& a) { drops |= a.Attachment && a.Attachment->GetComponent<Key>(); });
    return drops;
}

} // namespace

void HudState::Clear() {
    // The texts and marks go to a blank state and come back emptied, their room kept.
    HudState blank;
    // A new text or list field belongs both here and among the clears below: swapped but not
    // cleared it would keep the old content, and in neither it would lose its room.
    blank.goal.swap(goal);
    blank.carrying.swap(carrying);
    blank.arrowLabel.swap(arrowLabel);
    blank.guards.swap(guards);
    blank.fightHint.swap(fightHint);
    blank.verdict.swap(verdict);
    blank.endReason.swap(endReason);
    *this = std::move(blank);
    goal.clear();
    carrying.clear();
    arrowLabel.clear();
    guards.clear();
    fightHint.clear();
    verdict.clear();
    endReason.clear();
}

LevelContents Feedback::ReadContents(engine::World& world) {
    LevelContents c;
    world.FindAll(keys_);
    c.looseKeys = static_cast<int>(keys_.size());
    world.FindAll(enemies_);
    // Dead guards are left out, as their key is no longer theirs to drop.
    for (Enemy* e : enemies_)
        c.keyGuards += !e->IsDead && DropsKey(*e);
    world.FindAll(doors_);
    for (Door* d : doors_)
        c.closedDoors += !d->isOpen;
    world.FindAll(panels_);
    c.panels = static_cast<int>(panels_.size());
    c.alarm = world.FindFirst<Alarm>() != nullptr;
    // A scene with a TutorialLevelEnd does not count as having an exit, even when a
    // LevelCompleteZone is present.
    c.exit = world.FindFirst<LevelCompleteZone>() != nullptr && !world.FindFirst<TutorialLevelEnd>();
    world.ForEachObject(false, [&c](engine::SceneObject& sceneObj) {
        c.disguise |= sceneObj.layer() == eLayers::TransformationZone;
        // Returns false once a disguise zone is found, as no later object can change the answer.
        return !c.disguise;
    });
    return c;
}

// Picks one target by priority: with a door closed, the door if a key is held, else a loose key,
// else a living guard with a key. After that come a plate while the alarm is on, and the tutorial
// flag or the exit once the panels are done. A null result means no arrow, and label is then left
// as it was.
const engine::SceneObject* Feedback::NextObjective(engine::World& world, const ShapeShifter& player,
                                                   std::string& label) {
    const engine::Vector3 me = player.transform().position();
    auto nearest = [&](const auto& objects) -> const engine::SceneObject* {
        const engine::SceneObject* best = nullptr;
        float bestD = std::numeric_limits<float>::max();
        for (auto* o : objects) {
            // Squared distances give the same order without a root: 3 and 4 units compare as 9 and
            // 16. An empty list gives null.
            float d = (o->transform().position() - me).sqrMagnitude();
            if (d < bestD) bestD = d, best = &o->sceneObject();
        }
        return best;
    };
    world.FindAll(doors_);
    closed_.clear();
    for (Door* d : doors_)
        if (!d->isOpen) closed_.push_back(d);
    // If doors are closed but no key can be found anywhere, the search goes on to the later goals.
    if (!closed_.empty()) {
        if (KeysHeld(player) > 0) {
            label = "Door";
            return nearest(closed_);
        }
        world.FindAll(keys_);
        if (auto* key = nearest(keys_)) {
            label = "Key";
            return key;
        }
        world.FindAll(enemies_);
        keepers_.clear();
        for (Enemy* e : enemies_)
            if (!e->IsDead && DropsKey(*e)) keepers_.push_back(e);
        if (!keepers_.empty()) {
            label = "Key guard";
            return nearest(keepers_);
        }
    }
    if (auto* alarm = world.FindFirst<Alarm>(); alarm && alarm->isAlarmOn) {
        world.FindAll(plates_);
        if (auto* plate = nearest(plates_)) {
            label = "Plate";
            return plate;
        }
    }
    // Panels guide the player themselves until they are all hacked.
    world.FindAll(panels_);
    // A level without panels passes straight through to the flag or exit.
    for (HackingPoint* h : panels_)
        if (!h->allPointsHacked) return nullptr;
    if (auto* end = world.FindFirst<TutorialLevelEnd>()) {
        label = "Flag";
        return &end->sceneObject();
    }
    if (auto* zone = world.FindFirst<LevelCompleteZone>()) {
        label = "Exit";
        return &zone->sceneObject();
    }
    return nullptr;
}

void Feedback::NoteSceneChange(double now) {
    // Records are keyed by Enemy pointer, and those belong to the scene that is gone.
    guards_.clear();
    if (!lessonKey_.empty()) {
        // The stored 1 may come from an earlier pass, so a run that ended in capture is not
        // counted as passed.
        const bool passed = engine::Preferences::GetInt(lessonKey_, 0) == 1 && !lastCheck_.captured;
        verdict_ = LessonVerdict(passed, lastCheck_);
        verdictPassed_ = passed;
        verdictTime_ = now;
    }
    // With the key empty, another scene change gives no verdict until a new lesson has been
    // observed.
    lessonKey_.clear();
    lastCheck_ = {};
}

void Feedback::Observe(engine::World& world, HudState& s) {
    world.MakeCurrent();
    s.Clear();
    s.time = world.time();
    auto* flow = world.FindFirst<GameManager>();
    auto* tutorial = world.FindFirst<TutorialManager>();
    // Compared before the two members are updated below; the other way round no change would be
    // seen.
    if (flow != flow_.get() || tutorial != tutorial_.get()) NoteSceneChange(s.time);
    flow_ = flow;
    tutorial_ = tutorial;
    if (s.time - verdictTime_ < kVerdictSeconds) {
        s.verdict = verdict_;
        s.verdictPassed = verdictPassed_;
        s.verdictAge = static_cast<float>(s.time - verdictTime_);
    }
    ShapeShifter* player = world.FindFirst<ShapeShifter>();
    engine::Camera* cam = engine::Camera::main();
    s.tutorial = tutorial != nullptr;
    const bool ended = flow && flow->GameEnded();
    // In a tutorial, play means a lesson is under way; elsewhere the in-game panel must be
    // showing.
    s.playing =
        player && cam && !ended &&
        (tutorial ? tutorial->CurrentIncompleteLevel != nullptr : flow && Shown(flow->inGamePanel.get()));
    const bool wide = world.screenSize.x > world.screenSize.y;
    s.barHeight = s.tutorial  ? HudLayout::kTutorialBar
                  : s.playing ? (wide ? HudLayout::kTopBarWide : HudLayout::kTopBar)
                              : 0;
    // Set before the return below, so the reason appears even when the player or camera is gone.
    if (flow && Shown(flow->levelFailedPanel.get()))
        s.endReason = "A guard caught you: keep out of its view, or disguise";
    if (!player || !cam) return;

    if (tutorial && tutorial->CurrentIncompleteLevel) {
        const TutorialLevel& l = *tutorial->CurrentIncompleteLevel;
        lessonKey_ = l.isCompleteKey();
        // Refreshed on every call during a lesson, so NoteSceneChange finds the last state seen
        // before the scene went away.
        LessonCheck& c = lastCheck_;
        c.captured = player->IsCaptured;
        c.needsDisguise = l.necessityForShapeShift;
        c.disguised = player->isShapeShifted;
        c.needsDoor = l.necessityForDoorUnlock;
        c.needsKill = l.necessityForKillEnemies;
        c.doorUnlocked = player->isDoorUnlocked;
        c.needsSwitch = l.necessityForTriggerSwitchPress;
        // Starts true and is cleared by any plate that is up; with no plates it stays true.
        c.switchesDown = true;
        world.FindAll(plates_);
        for (PresureTrigger* p : plates_)
            c.switchesDown &= p->isSwitchPressed();
        c.needsPanels = l.necessityForUnlockingHackingPoints;
        auto* zone = world.FindFirst<LevelCompleteZone>();
        c.panelsDone = zone && zone->isAllPointsUnhacked();
    }
    if (!s.playing) return;

    if (!tutorial) {
        const LevelContents contents = ReadContents(world);
        // The text is made again only when the contents differ from those it was built for;
        // goalMade_ covers the first time.
        if (!goalMade_ || !(contents == goalOf_)) goal_ = GoalText(contents);
        goalOf_ = contents;
        goalMade_ = true;
        s.goal = goal_;
    }
    if (auto* money = world.FindFirst<MoneyCollection>()) {
        // Entries of destroyed coins read as null until the next pickup removes them, so they are
        // not counted.
        for (auto& coin : money->coins)
            s.coinsLeft += coin.get() != nullptr;
    }
    world.FindAll(panels_);
    for (HackingPoint* h : panels_) {
        ++s.panels;
        s.panelsHacked += h->isHacked;
    }
    s.keys = KeysHeld(*player);
    if (auto* carried = player->carriedObject.get()) s.carrying = carried->name();
    if (player->isShapeShifted && player->ShapeShiftTimerImage) {
        s.disguiseFill = player->ShapeShiftTimerImage->fillAmount();
        // The image's fill is the share of the disguise left: 0.5 of a 10 second disguise shows 5
        // seconds.
        s.disguiseLeft = s.disguiseFill * player->ShapeShiftDuration();
    }
    if (auto* alarm = world.FindFirst<Alarm>(); alarm && alarm->isAlarmOn) {
        s.alarmOn = true;
        s.alarmHasPlate = world.FindFirst<PresureTrigger>() != nullptr;
        // An alarm that is on but not triggerable is switching off only while its disable routine
        // runs.
        if (!alarm->isAlarmTriggerable && alarm->IsRunning(alarm->alarmDisableCoroutine)) {
            s.alarmSwitchingOff = true;
            float done = 0;
            if (auto* timer = alarm->alarmDisableTimer.get(); timer && timer->timerBar)
                done = timer->timerBar->fillAmount();
            // With the bar at 0.25 and a disable time of 8, 6 seconds remain. Without a bar the
            // full time is shown.
            s.alarmOffIn = std::max(0.0f, (1 - done) * alarm->m_AlarmDisableTime);
        }
    }

    const engine::Vector2 screen = world.screenSize;
    if (const engine::SceneObject* target = NextObjective(world, *player, s.arrowLabel)) {
        // The area left for the arrow: full width, with the bottom strip and the top bar taken off
        // the height.
        const float area[4] = {0, HudLayout::kBottom, screen.x, screen.y - HudLayout::kBottom - s.barHeight};
        s.arrow =
            PlaceEdgeArrow(cam->WorldToViewport(target->transform().position() + engine::Vector3(0, 1, 0)),
                           screen, area, 70);
        s.showArrow = !s.arrow.onScreen;
    }

    std::vector<CaptureCountdown>& countdowns = countdowns_;
    countdowns.clear();
    world.FindAll(enemies_);
    for (Enemy* e : enemies_) {
        GuardTrack& t = guards_[e];
        const int hp = e->currentHealth();
        // A drop from 80 to 60 is a hit. A previous value of 0 is not compared, so the first
        // reading of a new guard is not mistaken for one.
        if (t.lastHealth != 0 && hp < t.lastHealth) t.hitTime = s.time;
        t.lastHealth = hp;
        GuardMark m;
        const engine::Vector3 at =
            cam->WorldToScreen(e->transform().position() + engine::Vector3(0, 2.6f, 0));
        m.at = {at.x, at.y};
        m.chasing = e->PlayerTarget.get() != nullptr && !e->IsDead;
        m.health = hp;
        m.maxHealth = e->MaxHealth;
        m.showHealth = !e->IsDead && s.time - t.hitTime < kHitSeconds;
        // Every frame close to the player starts a countdown; the oldest, shown since the slider
        // came up, is the one that captures.
        engine::Image* slider = e->CaptureSlider.get();
        if (slider && Shown(&slider->sceneObject()) && !e->IsDead) {
            // The start is dated back by the fill on first sight: 0.2 of a 5 second wait puts it 1
            // second ago. From then on the clock drives the mark, so later changes of the fill do
            // not disturb it.
            if (t.sliderSince < 0) t.sliderSince = s.time - slider->fillAmount() * e->WaitBeforeCapture;
            // Two seconds after that example 3 of 5 seconds are gone, giving 0.6 and 2 seconds
            // left. A wait of zero counts as complete, which avoids dividing by it.
            m.capture = e->WaitBeforeCapture > 0
                            ? std::clamp(static_cast<float>((s.time - t.sliderSince) / e->WaitBeforeCapture),
                                         0.0f, 1.0f)
                            : 1;
            m.captureLeft = (1 - m.capture) * e->WaitBeforeCapture;
        } else {
            // Forgotten as soon as the slider hides or the guard dies, so the next countdown gets
            // its own start.
            t.sliderSince = -1;
        }
        // Set before the camera test, so a fight with a guard behind the camera still brings up
        // the hint.
        if (m.showHealth) s.fightHint = "Stay close: your weapon keeps striking";
        if (at.z <= 0) continue; // behind the camera
        s.guards.push_back(m);
        // Added together with the mark, so both lists keep the same order and an index into one
        // fits the other. A capture below 0 means no countdown.
        countdowns.push_back({m.capture >= 0, std::max(m.capture, 0.0f)});
    }
    s.nearestCapture = NearestCountdown(countdowns);
}

} // namespace app::looks
