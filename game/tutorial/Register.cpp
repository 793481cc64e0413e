#include "game/tutorial/Register.h"

#include "engine/core/Types.h"
#include "game/tutorial/TutorialLevelEnd.h"
#include "game/tutorial/TutorialManager.h"

void RegisterTutorialTypes() {
    auto& types = engine::TypeRegistry::instance();
    types.Add<TutorialManager>("TutorialManager")
        .Requires({"tutorialLevels[].Level"})
        .PlaysLevels("tutorialLevels[].Level")
        .Method("EvaluateTutorialFollowing", &TutorialManager::EvaluateTutorialFollowing)
        .Method("OnTutorialFollowedSuccessfully", &TutorialManager::OnTutorialFollowedSuccessfully)
        .Method("Retry", &TutorialManager::Retry)
        .Method("reloadScene", &TutorialManager::reloadScene);
    types.Add<TutorialLevelEnd>("TutorialLevelEnd").MustBeReachable();
}
