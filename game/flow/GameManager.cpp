/*
 * Drives one level through its panels: OnStart picks the level object and shows the start panel,
 * LevelStart switches to the in-game panel, and LevelComplete or LevelFailed opens an end panel
 * after a delay. The stored level number is the link between runs: NextButton raises it and
 * reloads the active scene, whose OnStart then selects the next object. RestartGame reloads
 * without raising it, so the same level returns.
 */
#include "game/flow/GameManager.h"

#include "engine/services/Analytics.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/flow/EventManager.h"
#include "game/flow/Managers.h"

#include <algorithm>
#include <limits>

namespace {
constexpr const char* kCurrentLevelKey = "CurrentLevel";
constexpr float kNextSceneDelay = 1.5f;

void LogLevelEvent(const char* name, int level) {
    engine::analytics::Analytics::LogEvent(name, "Level", level);
}
} // namespace

// An edited store may hold a negative number: that is the first level, not one before the list.
int GameManager::GetCurrentLevel() const {
    return std::max(0, engine::Preferences::GetInt(kCurrentLevelKey, 0));
}

// The number stays put at the largest int, because adding one there would overflow.
void GameManager::SaveLevel() {
    const int n = GetCurrentLevel();
    engine::Preferences::SetInt(kCurrentLevelKey, n < std::numeric_limits<int>::max() ? n + 1 : n);
}

// Maps the ever-growing level number onto the list, so play continues after the last level. With 5
// levels, number 3 gives 3 and number 7 gives 7 % 5 = 2. An empty list gives 0, which avoids a
// division by zero but is no valid index, so OnStart checks for emptiness first.
int GameManager::GetLoopedLevelInt() const {
    int n = GetCurrentLevel();
    int c = static_cast<int>(levels.size());
    if (n < c) return n;
    return c > 0 ? n % c : 0;
}

void GameManager::SetLevelText() {
    if (levelText) levelText->text = "Level " + std::to_string(GetCurrentLevel());
}

// An unset panel is skipped, since the tutorial scene may leave the end panels out.
void GameManager::Show(const engine::Ref<engine::SceneObject>& panel, bool on) {
    if (panel) panel->SetActive(on);
}

void GameManager::OnCreate() {
    engine::Log::Info(std::string("event manager") +
                      engine::text::FromBool(Managers::EventManager && Managers::EventManager->IsActive));
    instance = this;
    // Loaded at creation so that the configuration is there before OnStart runs.
    if (playerConfig) playerConfig->LoadPlayerConfig();
}

void GameManager::OnStart() {
    Show(startPanel, true);
    Show(inGamePanel, false);
    Show(levelCompletePanel, false);
    Show(levelFailedPanel, false);
    SetLevelText();
    // Switches all levels off first, so one left active in the scene cannot show beside the
    // selected one.
    for (auto& level : levels)
        if (level) level->SetActive(false);
    if (!levels.empty()) {
        auto& selected = levels[GetLoopedLevelInt()];
        if (selected) selected->SetActive(true);
    }
    // Built here rather than at construction because ScreenAppearDelay is a visited field; both
    // end-screen routines wait on it.
    waitForScreeDelay = engine::WaitSeconds(ScreenAppearDelay);
    gameEnded = false;
    if (TapToStartButton) TapToStartButton->onClick.AddListener(this, nullptr, [this] { StartGame(); });
}

void GameManager::OnDeactivate() {
    // A scene reload also passes through here, so progress in the configuration is saved before
    // the next load reads it.
    if (playerConfig) playerConfig->SavePlayerConfig();
    if (TapToStartButton) TapToStartButton->onClick.RemoveAllListeners();
    StopAllRoutines();
}

void GameManager::StartGame() {
    LevelStart();
}

void GameManager::TapToPlay() {
    LevelStart();
}

void GameManager::LevelStart() {
    // StartGame and TapToPlay both lead here; the flag lets only the first call raise the start
    // event and log it.
    if (GameStart) return;
    GameStart = true;
    Show(startPanel, false);
    Show(inGamePanel, true);
    Show(levelCompletePanel, false);
    Show(levelFailedPanel, false);
    gameEnded = false;
    if (!EventManager::OnGameStarted.empty()) EventManager::OnGameStarted.Raise();
    LogLevelEvent("Level_Start", GetCurrentLevel());
}

void GameManager::LevelComplete() {
    // LevelFailed tests the same flag, so whichever result comes first wins and the other is
    // ignored.
    if (gameEnded) return;
    gameEnded = true;
    // Listeners hear of the result at once; only the panel waits for the delay.
    if (!OnLevelComplete.empty()) OnLevelComplete.Raise();
    StartRoutine(OpenLevelCompleteScreen());
    LogLevelEvent("Level_Complete", GetCurrentLevel());
}

void GameManager::LevelFailed() {
    if (gameEnded) return;
    gameEnded = true;
    if (!OnLevelFailed.empty()) OnLevelFailed.Raise();
    StartRoutine(OpenLevelFailedScreen());
    LogLevelEvent("Level_Failed", GetCurrentLevel());
}

engine::Routine GameManager::OpenLevelCompleteScreen() {
    co_await waitForScreeDelay;
    Show(startPanel, false);
    Show(inGamePanel, false);
    Show(levelCompletePanel, true);
    Show(levelFailedPanel, false);
}

engine::Routine GameManager::OpenLevelFailedScreen() {
    co_await waitForScreeDelay;
    Show(startPanel, false);
    Show(inGamePanel, false);
    Show(levelCompletePanel, false);
    Show(levelFailedPanel, true);
}

void GameManager::NextButton() {
    // The reload comes 1.5 seconds later, and a second press in that time would raise the level
    // number again and skip a level.
    if (nextPressed) return;
    nextPressed = true;
    // Must come before the reload, as the new scene's OnStart reads the stored number.
    SaveLevel();
    StartRoutine(LoadNextScene());
}

engine::Routine GameManager::LoadNextScene() {
    co_await engine::WaitSeconds(kNextSceneDelay);
    // Loads the same scene again: levels are objects inside it, not scenes of their own.
    LoadScene(engine::Scenes::ActiveBuildIndex());
}

void GameManager::RestartGame() {
    LoadScene(engine::Scenes::ActiveBuildIndex());
}

void GameManager::LoadScene(int index) {
    engine::Scenes::Load(index);
}

void GameManager::VisitFields(engine::FieldVisitor& v) {
    v.Field("startPanel", startPanel);
    v.Field("inGamePanel", inGamePanel);
    v.Field("levelCompletePanel", levelCompletePanel);
    v.Field("levelFailedPanel", levelFailedPanel);
    v.Field("levels", levels);
    v.Field("levelText", levelText);
    v.Field("ScreenAppearDelay", ScreenAppearDelay);
    v.Field("TapToStartButton", TapToStartButton);
    v.Field("playerConfig", playerConfig);
}
