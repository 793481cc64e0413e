#pragma once

#include "engine/core/Engine.h"

class Coin;

// The coins of the level still to be picked up; announces when the last counted one goes.
class MoneyCollection : public engine::Behaviour {
public:
    std::vector<Coin*> coins;

    void OnMoneySpawned(Coin* coin);
    void OnMoneyCollected(Coin* coin);

protected:
    void OnActivate() override;
    void OnDeactivate() override;
};
