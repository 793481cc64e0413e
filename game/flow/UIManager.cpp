/*
 * Publishes the active UI manager through Managers::UIManager.
 */
#include "game/flow/UIManager.h"
#include "game/flow/Managers.h"

void UIManager::OnEnable() {
    Managers::UIManager = this;
}
