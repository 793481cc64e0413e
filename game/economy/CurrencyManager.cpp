/*
 * Changes the stored coin total and then tells the listeners. Storage is written before the event
 * is raised, because listeners such as the coin label read the total back instead of using the
 * payload.
 */
#include "game/economy/CurrencyManager.h"

#include "engine/core/Log.h"
#include "game/progress/StorageManager.h"

#include <limits>

namespace {

// The total sticks at the int limits instead of wrapping round: a wrapped total would wipe
// out a player's coins.
int Saturate(long long sum) {
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

} // namespace

int CurrencyManager::totalCoins() {
    return StorageManager::TotalCoins();
}

void CurrencyManager::AddCoins(int amount) {
    // The sum is widened first so it cannot overflow: 2147483000 plus 1000 becomes 2147483647. The
    // event still reports the full 1000.
    StorageManager::SetTotalCoins(Saturate(static_cast<long long>(StorageManager::TotalCoins()) + amount));
    OnTotalCoinsChanged.event_.Raise(amount, true);
}

void CurrencyManager::Purchase(int cost) {
    int total = StorageManager::TotalCoins();
    // A refusal raises no event and returns nothing, so a caller that must know the outcome has to
    // compare first.
    if (total < cost) {
        engine::Log::Info("Insufficient coins for purchase!");
        return;
    }
    StorageManager::SetTotalCoins(Saturate(static_cast<long long>(total) - cost));
    OnTotalCoinsChanged.event_.Raise(cost, false);
}

bool CurrencyManager::CanPurchase(int cost) {
    return StorageManager::TotalCoins() >= cost;
}
