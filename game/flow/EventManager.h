/*
 * Declares the events through which the level's parts talk without knowing each other. Static
 * events are raised and subscribed through the class and need no live hub; instance events are
 * reached through Managers::EventManager, which callers check for null.
 */
#pragma once

#include "game/economy/ePurchasableItemType.h"
#include "game/flow/Singleton.h"

class Coin;
class HackingPoint;
class UpgradePurchasingHandler;

// The level's event hub. Static lists are class-wide and outlive scenes; the rest belong to
// the hub instance that Managers::EventManager points at.
class EventManager : public Singleton<EventManager> {
public:
    EventManager();

    // A static event can outlast its subscribers, so a behaviour that subscribes has to
    // unsubscribe when it deactivates, as Alarm does with OnPlayerDetected.
    static inline engine::Event<> OnAttackButtonClicked = engine::Event<>::WithNoop();
    engine::Event<Coin*> OnMoneyCollected;
    engine::Event<Coin*> OnMoneySpawned;
    static inline engine::Event<> OnPlayerDetected = engine::Event<>::WithNoop();
    // Filled through VisitFields; GameManager logs it at creation.
    bool IsActive = false;
    // The constructor adds no no-op to this event or the two after it.
    engine::Event<> OnAllMoneyCollected;
    engine::Event<> OnFinalDoorClosed;
    engine::Event<> OnPlayerReachedFinalDoor;
    static inline engine::Event<ePurchasableItemType, int> OnUpgradePhaseCompleted =
        engine::Event<ePurchasableItemType, int>::WithNoop();
    static inline engine::Event<ePurchasableItemType, int> OnNextPhaseUpgradeEnabled =
        engine::Event<ePurchasableItemType, int>::WithNoop();
    static inline engine::Event<UpgradePurchasingHandler*> OnUpgradePhaseClosed =
        engine::Event<UpgradePurchasingHandler*>::WithNoop();
    engine::Event<HackingPoint*> OnHackingPointHacked;
    engine::Event<HackingPoint*> OnHackingPointUnhacked;
    engine::Event<> OnAllPointsHacked;
    static inline engine::Event<> OnGameStarted = engine::Event<>::WithNoop();
    static inline engine::Event<bool> OnPlayerReachedTutorialLevelEnd = engine::Event<bool>::WithNoop();

    void VisitFields(engine::FieldVisitor& v) override { v.Field("IsActive", IsActive); }

protected:
    void OnActivate() override;
};
