#pragma once

class PlayerConfigData;

// The player's current values, from the level flow's player configuration; null (after an
// error line naming the caller) when the scene has no level flow or it has no configuration.
PlayerConfigData* CurrentPlayerData(const char* caller);
