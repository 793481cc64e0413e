/*
 * Defines the layer constants here, which keeps eLayers out of the header.
 */
#include "game/level/LevelLayers.h"

#include "game/flow/eLayers.h"

const int LevelLayers::Player = eLayers::Player;
const int LevelLayers::Enemy = eLayers::Enemy;
