#pragma once

#include "engine/core/Event.h"

// The one place that adds coins to the stored total or spends them, and announces each change.
class CurrencyManager {
public:
    // Anyone may listen; only CurrencyManager raises. Payload: the amount of the call, and true
    // when coins were added, false when spent.
    static inline engine::OwnedEvent<CurrencyManager, int, bool> OnTotalCoinsChanged;

    static int totalCoins();
    static void AddCoins(int amount);
    // Refused with a log line when the total is below cost; nothing changes then.
    static void Purchase(int cost);
    static bool CanPurchase(int cost);

    CurrencyManager() = delete;
};
