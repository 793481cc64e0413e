/*
 * Finds the player configuration through the current GameManager on every call, keeping no copy.
 * Each missing link logs its own error, and callers must handle null.
 */
#include "game/economy/EconomyConfig.h"

#include "engine/core/Log.h"
#include "game/flow/GameManager.h"
#include "game/progress/PlayerConfig.h"

namespace economy {

PlayerConfig* Config() {
    GameManager* gm = GameManager::instance.get();
    if (!gm) {
        engine::Log::Error("Economy: no GameManager in the scene; the player configuration is missing");
        return nullptr;
    }
    PlayerConfig* config = gm->playerConfig.get();
    if (!config) engine::Log::Error("Economy: GameManager has no playerConfig");
    return config;
}

} // namespace economy
