#pragma once

// The layer numbers of eLayers for the level's files. eLayers is an unscoped enumeration, and its
// names Enemy and Collectable would hide the classes of the same names wherever both are seen.
struct LevelLayers {
    static const int Player;
    static const int Enemy;
};
