/*
 * Picks the first incomplete level at start, counts its requirements, and waits for the event that
 * the player has reached the end. The evaluation then takes one off the count for each requirement
 * met and stores success or failure. Progress between levels passes through the stored flags: a
 * reload runs OnStart again, which reads them to choose the next level.
 */
#include "game/tutorial/TutorialManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/flow/EventManager.h"
#include "game/level/LevelCompleteZone.h"
#include "game/level/PresureTrigger.h"
#include "game/player/ShapeShifter.h"

#include <algorithm>

void TutorialManager::OnActivate() {
    EventManager::OnPlayerReachedTutorialLevelEnd.Subscribe(this,
                                                            &TutorialManager::EvaluateTutorialFollowing);
}

void TutorialManager::OnDeactivate() {
    // Matches the subscription in OnActivate, so a deactivated manager no longer judges arrivals.
    EventManager::OnPlayerReachedTutorialLevelEnd.Unsubscribe(this,
                                                              &TutorialManager::EvaluateTutorialFollowing);
}

void TutorialManager::OnStart() {
    // Every level is switched off first, so that only the chosen one is active afterwards.
    for (std::size_t i = 0; i < tutorialLevels.size(); ++i) {
        if (tutorialLevels[i].Level) {
            tutorialLevels[i].Level->SetActive(false);
        } else {
            engine::Log::Error("TutorialManager on '" + sceneObject().name() + "': tutorialLevels[" +
                               std::to_string(i) + "] has no Level object; it is skipped");
        }
    }
    NecessityCount = 0;
    CurrentIncompleteLevel = nullptr;
    for (TutorialLevel& level : tutorialLevels) {
        if (!level.Level || level.isComplete()) continue;
        // Points into the vector, so tutorialLevels must not be resized or reordered while a level
        // is being played.
        CurrentIncompleteLevel = &level;
        level.Level->SetActive(true);
        PlayVideoClip(level.videoClip);
        if (TutorialDescriptionText) TutorialDescriptionText->text = level.tutorialText;
        CountNecessaries(level);
        // Hidden until the clip has played through once; OnClipEnded shows it.
        if (SkipButton) SkipButton->SetActive(false);
        return;
    }
    // Reached when no entry is left to play, which includes an empty list.
    engine::Scenes::Load(engine::Scenes::ActiveBuildIndex() + 1);
}

// Adds to the count without clearing it, so OnStart sets it to 0 first.
void TutorialManager::CountNecessaries(const TutorialLevel& l) {
    for (bool needed : {l.necessityForShapeShift, l.necessityForDoorUnlock, l.necessityForTriggerSwitchPress,
                        l.necessityForKillEnemies, l.necessityForUnlockingHackingPoints})
        if (needed) ++NecessityCount;
}

// Lowers NecessityCount for each requirement met. With shape shift and kill enemies both required
// the count is 2; a shifted player with the door still locked brings it to 1, and the level fails.
// If no player is found, the shape, door and enemy requirements stay unmet.
void TutorialManager::EvaluateNecessaries(const TutorialLevel& l) {
    ShapeShifter* player = engine::FindFirst<ShapeShifter>();
    const bool doorUnlocked = player && player->isDoorUnlocked;
    if (l.necessityForShapeShift && player && player->isShapeShifted) --NecessityCount;
    if (l.necessityForDoorUnlock && doorUnlocked) --NecessityCount;
    if (l.necessityForTriggerSwitchPress) {
        // Every switch must be pressed; with no switches in the scene the test holds and the
        // requirement counts as met.
        auto switches = engine::FindAll<PresureTrigger>();
        if (std::all_of(switches.begin(), switches.end(),
                        [](PresureTrigger* s) { return s->isSwitchPressed(); }))
            --NecessityCount;
    }
    // Judged by the door test as well, not by counting guards.
    if (l.necessityForKillEnemies && doorUnlocked) --NecessityCount;
    if (l.necessityForUnlockingHackingPoints) {
        LevelCompleteZone* exit = engine::FindFirst<LevelCompleteZone>();
        if (exit && exit->isAllPointsUnhacked()) --NecessityCount;
    }
}

void TutorialManager::PlayVideoClip(const engine::AssetRef<engine::VideoClip>& clip) {
    if (!clip || !videoPlayer) return;
    videoPlayer->clip = clip;
    videoPlayer->Play();
    // Removed before it is added, so that playing another clip does not leave two subscriptions.
    videoPlayer->loopPointReached.Unsubscribe(this, &TutorialManager::OnClipEnded);
    videoPlayer->loopPointReached.Subscribe(this, &TutorialManager::OnClipEnded);
}

void TutorialManager::OnClipEnded(engine::VideoPlayer* player) {
    // Rewinding and playing again is what makes the clip loop.
    player->SetFrame(0);
    player->Play();
    if (SkipButton && !SkipButton->activeFlag()) SkipButton->SetActive(true);
}

void TutorialManager::EvaluateTutorialFollowing(bool doSceneReload) {
    if (!CurrentIncompleteLevel) return; // no level is being played: the scene is on its way out
    EvaluateNecessaries(*CurrentIncompleteLevel);
    // A level with no requirements has a count of 0, so reaching its end is enough.
    if (NecessityCount <= 0) {
        OnTutorialFollowedSuccessfully();
    } else {
        Retry();
    }
    // Comes last because the restarted scene chooses its level from the flag just stored.
    if (doSceneReload) reloadScene();
}

void TutorialManager::OnTutorialFollowedSuccessfully() {
    if (CurrentIncompleteLevel) CurrentIncompleteLevel->setIsComplete(true);
}

void TutorialManager::Retry() {
    // Only clears the flag, so the next OnStart finds this level incomplete; the reload itself is
    // left to EvaluateTutorialFollowing.
    if (CurrentIncompleteLevel) CurrentIncompleteLevel->setIsComplete(false);
}

void TutorialManager::reloadScene() {
    engine::Scenes::Load(engine::Scenes::ActiveBuildIndex());
}

void TutorialManager::VisitFields(engine::FieldVisitor& v) {
    v.Field("tutorialLevels", tutorialLevels);
    v.Field("videoPlayer", videoPlayer);
    v.Field("TutorialDescriptionText", TutorialDescriptionText);
    v.Field("SkipButton", SkipButton);
}
