#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/media/VideoClip.h"

#include <string>

// One tutorial level as the manager's list holds it: its content, clip, text and what the
// player must have done on arrival at its end.
struct TutorialLevel {
    engine::Ref<engine::SceneObject> Level;
    engine::AssetRef<engine::VideoClip> videoClip;
    std::string tutorialText;
    bool necessityForShapeShift = false;
    bool necessityForDoorUnlock = false;
    bool necessityForTriggerSwitchPress = false;
    bool necessityForKillEnemies = false;
    bool necessityForUnlockingHackingPoints = false;

    // Stored under the Level object's name, so levels that share a name share the flag.
    std::string isCompleteKey() const;
    bool isComplete() const;
    // Saved to disk at once, so that the result survives an immediate reload or exit.
    void setIsComplete(bool value) const;

    void VisitFields(engine::FieldVisitor& v);
};
