/*
 * Gives five of the hub's events a no-op subscriber at construction and publishes the hub through
 * Managers on activation.
 */
#include "game/flow/EventManager.h"
#include "game/flow/Managers.h"

EventManager::EventManager() {
    OnMoneyCollected.SubscribeNoop();
    OnMoneySpawned.SubscribeNoop();
    OnHackingPointHacked.SubscribeNoop();
    OnHackingPointUnhacked.SubscribeNoop();
    OnAllPointsHacked.SubscribeNoop();
}

void EventManager::OnActivate() {
    Managers::EventManager = this;
}
