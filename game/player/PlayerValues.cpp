/*
 * Returns the address of the data inside the GameManager's configuration, so callers work on the
 * shared values and must test for null.
 */
#include "game/player/PlayerValues.h"

#include "engine/core/Log.h"
#include "game/flow/GameManager.h"

#include <string>

PlayerConfigData* CurrentPlayerData(const char* caller) {
    GameManager* flow = GameManager::instance.get();
    if (!flow || !flow->playerConfig) {
        engine::Log::Error(std::string(caller) + ": no GameManager with a playerConfig in the scene");
        return nullptr;
    }
    return &flow->playerConfig->PlayerData;
}
