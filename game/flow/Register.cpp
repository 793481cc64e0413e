#include "game/flow/Register.h"

#include "game/LevelRules.h"
#include "game/flow/EventManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelCompleteScreen.h"
#include "game/flow/LevelFailedScreen.h"
#include "game/flow/UIManager.h"
#include "game/progress/StorageManager.h"

void RegisterFlowTypes() {
    auto& r = engine::TypeRegistry::instance();
    // The hub wakes before every other behaviour of a scene: the level flow reads it at creation.
    r.Add<EventManager>("EventManager").Order(-1000);
    r.Add<UIManager>("UIManager").Order(-1000);
    r.Add<GameManager>("GameManager")
        .Requires({"playerConfig"})
        // The tutorial scene's flow only holds the player configuration: its levels end elsewhere.
        .RequiresWhen("!scene:TutorialManager",
                      {"levelCompletePanel", "levelFailedPanel", "levelText", "TapToStartButton"})
        .Method("StartGame", &GameManager::StartGame)
        .Method("TapToPlay", &GameManager::TapToPlay)
        .Method("LevelStart", &GameManager::LevelStart)
        .Method("LevelComplete", &GameManager::LevelComplete)
        .Method("LevelFailed", &GameManager::LevelFailed)
        .Method("NextButton", &GameManager::NextButton)
        .Method("RestartGame", &GameManager::RestartGame)
        .Method("LoadScene", &GameManager::LoadScene);
    LevelRules::For("GameManager").PlaysLevels("levels[]");
    r.Add<LevelCompleteScreen>("LevelCompleteScreen");
    r.Add<LevelFailedScreen>("LevelFailedScreen");
    r.Add<StorageManager>("StorageManager");
}
