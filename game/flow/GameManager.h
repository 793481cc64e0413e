/*
 * Declares the level flow, reached through the static instance by the end-screen buttons.
 * GameStart and gameEnded bracket play: the first blocks a second start, the second a second
 * result. The panels, level list and delay are filled through VisitFields before OnStart uses
 * them.
 */
#pragma once

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/progress/PlayerConfig.h"

#include <optional>
#include <vector>

// Runs one level from the start screen to its end screen and hands over to the next level.
class GameManager : public engine::Behaviour {
public:
    // Set in OnCreate; callers test it before use.
    static inline engine::Ref<GameManager> instance;

    bool GameStart = false;
    engine::Ref<engine::SceneObject> startPanel;
    engine::Ref<engine::SceneObject> inGamePanel;
    engine::Ref<engine::SceneObject> levelCompletePanel;
    engine::Ref<engine::SceneObject> levelFailedPanel;
    engine::AssetRef<PlayerConfig> playerConfig;

    // Static, so listeners can subscribe without holding a GameManager.
    static inline engine::OwnedEvent<GameManager> OnLevelComplete;
    static inline engine::OwnedEvent<GameManager> OnLevelFailed;

    bool GameEnded() const { return gameEnded; }
    int GetCurrentLevel() const;
    void SaveLevel();
    int GetLoopedLevelInt() const;
    void SetLevelText();
    void StartGame();
    void TapToPlay();
    void LevelStart();
    void LevelComplete();
    void LevelFailed();
    void NextButton();
    void RestartGame();
    void LoadScene(int index);

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDeactivate() override;

private:
    engine::Routine OpenLevelCompleteScreen();
    engine::Routine OpenLevelFailedScreen();
    engine::Routine LoadNextScene();
    static void Show(const engine::Ref<engine::SceneObject>& panel, bool on);

    // Candidate level objects in playing order; OnStart leaves at most one active, and null
    // entries are tolerated.
    std::vector<engine::Ref<engine::SceneObject>> levels;
    engine::Ref<engine::Text> levelText;
    float ScreenAppearDelay = 0;
    engine::Ref<engine::Button> TapToStartButton;
    bool gameEnded = false;
    engine::WaitSeconds waitForScreeDelay;
    // Never cleared by this class: one NextButton press is accepted per instance.
    bool nextPressed = false;
};
