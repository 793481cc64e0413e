#pragma once

#include "engine/core/Engine.h"

// A tester's tool: puts coins straight into the stored total, announcing nothing.
class UnlimitedEconomyForTest : public engine::Behaviour {
private:
    friend void RegisterEconomyTypes();
    void AddCoins(int amount);
};
