#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/media/VideoPlayer.h"
#include "engine/ui/Text.h"
#include "game/tutorial/TutorialLevel.h"

#include <vector>

// Runs the tutorial scene: shows the first level not yet complete with its looping clip and
// text, judges the level when the player reaches its end, stores the result and reloads; once
// every level is complete it moves on to the next scene of the build.
class TutorialManager : public engine::Behaviour {
public:
    std::vector<TutorialLevel> tutorialLevels;
    engine::Ref<engine::VideoPlayer> videoPlayer;
    engine::Ref<engine::Text> TutorialDescriptionText;
    engine::Ref<engine::SceneObject> SkipButton;
    // The level being played; none once every level is complete.
    TutorialLevel* CurrentIncompleteLevel = nullptr;
    // Requirements of the current level not yet seen met.
    int NecessityCount = 0;

    void CountNecessaries(const TutorialLevel& incompleteLevel);
    void EvaluateNecessaries(const TutorialLevel& incompleteLevel);
    void PlayVideoClip(const engine::AssetRef<engine::VideoClip>& clip);
    void EvaluateTutorialFollowing(bool doSceneReload);
    void OnTutorialFollowedSuccessfully();
    void Retry();
    void reloadScene();

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnStart() override;

private:
    void OnClipEnded(engine::VideoPlayer* player);
};
