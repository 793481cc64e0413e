#pragma once

// Physics layer numbers that contact handlers compare against. A namespace keeps the names
// Player, Enemy and Collectable from hiding the classes of the same names.
namespace eLayers {
enum Value : int {
    Player = 7,
    Enemy = 8,
    Collectable = 9,
    TransformationZone = 10,
};
} // namespace eLayers
