/*
 * Hooks each end screen's button to GameManager when the screen starts. The instance is looked up
 * at click time, so a click without one does nothing.
 */
#include "engine/ui/Button.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelCompleteScreen.h"
#include "game/flow/LevelFailedScreen.h"

void LevelCompleteScreen::OnStart() {
    if (!nextButton) return;
    nextButton->onClick.AddListener(this, nullptr, [] {
        if (GameManager::instance) GameManager::instance->NextButton();
    });
}

void LevelFailedScreen::OnStart() {
    if (!retryButton) return;
    retryButton->onClick.AddListener(this, nullptr, [] {
        if (GameManager::instance) GameManager::instance->RestartGame();
    });
}
