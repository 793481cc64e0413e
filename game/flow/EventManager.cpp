/*
 * Gives five instance events a do-nothing listener and publishes the active hub through
 * Managers::EventManager.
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

void EventManager::OnEnable() {
    Managers::EventManager = this;
}
