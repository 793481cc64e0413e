#include "game/level/MoneyCollection.h"

#include "game/flow/Managers.h"

#include <algorithm>

void MoneyCollection::OnActivate() {
    if (EventManager* hub = Managers::EventManager.get()) {
        hub->OnMoneyCollected.Subscribe(this, &MoneyCollection::OnMoneyCollected);
        hub->OnMoneySpawned.Subscribe(this, &MoneyCollection::OnMoneySpawned);
    }
}

void MoneyCollection::OnDeactivate() {
    if (EventManager* hub = Managers::EventManager.get()) {
        hub->OnMoneyCollected.Unsubscribe(this, &MoneyCollection::OnMoneyCollected);
        hub->OnMoneySpawned.Unsubscribe(this, &MoneyCollection::OnMoneySpawned);
    }
}

void MoneyCollection::OnMoneySpawned(Coin* coin) {
    if (std::find(coins.begin(), coins.end(), coin) == coins.end()) coins.push_back(coin);
}

void MoneyCollection::OnMoneyCollected(Coin* coin) {
    auto it = std::find(coins.begin(), coins.end(), coin);
    if (it == coins.end()) return;
    coins.erase(it);
    if (!coins.empty()) return;
    EventManager* hub = Managers::EventManager.get();
    if (hub && !hub->OnAllMoneyCollected.empty()) hub->OnAllMoneyCollected.Raise();
}
