/*
 * Keeps a list of the coins in play, filled by spawn events and emptied by pickup events, and
 * raises OnAllMoneyCollected when a pickup leaves none.
 */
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
    if (!coin) return;
    // A coin announced twice is listed once; a second entry would survive its pickup and hold back
    // the final event.
    if (std::none_of(coins.begin(), coins.end(), [&](const engine::Ref<Coin>& c) { return c.get() == coin; }))
        coins.emplace_back(coin);
}

void MoneyCollection::OnMoneyCollected(Coin* coin) {
    auto it =
        std::find_if(coins.begin(), coins.end(), [&](const engine::Ref<Coin>& c) { return c.get() == coin; });
    // A null coin would match the entry of a destroyed one, hence the extra test. Unlisted coins
    // are ignored, so a repeated pickup cannot raise the final event again.
    if (!coin || it == coins.end()) return;
    coins.erase(it);
    // Coins destroyed without being picked up can never be: they no longer count.
    std::erase_if(coins, [](const engine::Ref<Coin>& c) { return !c; });
    if (!coins.empty()) return;
    EventManager* hub = Managers::EventManager.get();
    if (hub && !hub->OnAllMoneyCollected.empty()) hub->OnAllMoneyCollected.Raise();
}
