#pragma once

#include "game/level/Collectable.h"

// The kind of collectable that doors accept.
class Key : public Collectable {};
