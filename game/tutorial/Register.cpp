/*
 * Makes the tutorial's two behaviours known to the type registry by name, with the manager's
 * callable methods, and gives the level rules for both.
 */
#include "game/tutorial/Register.h"

#include "engine/core/Types.h"
#include "game/LevelRules.h"
#include "game/tutorial/TutorialLevelEnd.h"
#include "game/tutorial/TutorialManager.h"

void RegisterTutorialTypes() {
    auto& types = engine::TypeRegistry::instance();
    types.Add<TutorialManager>("TutorialManager")
        .Requires({"tutorialLevels[].Level"})
        .Method("EvaluateTutorialFollowing", &TutorialManager::EvaluateTutorialFollowing)
        .Method("OnTutorialFollowedSuccessfully", &TutorialManager::OnTutorialFollowedSuccessfully)
        .Method("Retry", &TutorialManager::Retry)
        .Method("reloadScene", &TutorialManager::reloadScene);
    types.Add<TutorialLevelEnd>("TutorialLevelEnd");
    // The path follows the field names that the VisitFields methods of TutorialManager and
    // TutorialLevel use, so renaming either field means changing it here too.
    LevelRules::For("TutorialManager").PlaysLevels("tutorialLevels[].Level");
    LevelRules::For("TutorialLevelEnd").MustBeReachable();
}
