#pragma once

#include "engine/core/Engine.h"

#include "game/level/Coin.h"

// The coins of the level still to be picked up; announces when the last counted one goes.
class MoneyCollection : public engine::Behaviour {
public:
    std::vector<engine::Ref<Coin>> coins; // weak: a coin destroyed otherwise reads as none

    void OnMoneySpawned(Coin* coin);
    void OnMoneyCollected(Coin* coin);

protected:
    void OnActivate() override;
    void OnDeactivate() override;
};
