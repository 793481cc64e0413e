#pragma once

// Physics layer numbers that contact handlers compare against.
enum eLayers : int {
    Player = 7,
    Enemy = 8,
    Collectable = 9,
    TransformationZone = 10,
};
