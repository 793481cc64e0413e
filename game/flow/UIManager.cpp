/*
 * Publishes the activated instance through Managers::UIManager, replacing any earlier pointer.
 */
#include "game/flow/UIManager.h"
#include "game/flow/Managers.h"

void UIManager::OnActivate() {
    Managers::UIManager = this;
}
