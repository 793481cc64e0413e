/*
 * Reads and writes one level's completion flag in the preference store, and exposes its authored
 * fields.
 */
#include "game/tutorial/TutorialLevel.h"

#include "engine/storage/Preferences.h"

std::string TutorialLevel::isCompleteKey() const {
    // Without a Level the key is just the suffix, shared by all such entries; TutorialManager
    // skips them before asking.
    return (Level ? Level->name() : std::string()) + "_isComplete";
}

bool TutorialLevel::isComplete() const {
    // A level never judged has no entry, reads as 0 and so counts as incomplete.
    return engine::Preferences::GetInt(isCompleteKey(), 0) == 1;
}

void TutorialLevel::setIsComplete(bool value) const {
    engine::Preferences::SetInt(isCompleteKey(), value ? 1 : 0);
    engine::Preferences::Save();
}

void TutorialLevel::VisitFields(engine::FieldVisitor& v) {
    v.Field("Level", Level);
    v.Field("videoClip", videoClip);
    v.Field("tutorialText", tutorialText);
    v.Field("necessityForShapeShift", necessityForShapeShift);
    v.Field("necessityForDoorUnlock", necessityForDoorUnlock);
    v.Field("necessityForTriggerSwitchPress", necessityForTriggerSwitchPress);
    v.Field("necessityForKillEnemies", necessityForKillEnemies);
    v.Field("necessityForUnlockingHackingPoints", necessityForUnlockingHackingPoints);
}
