/*
 * Adds an amount, possibly negative, to the stored coins.
 */
#include "game/economy/UnlimitedEconomyForTest.h"

#include "game/progress/StorageManager.h"

#include <algorithm>
#include <limits>

void UnlimitedEconomyForTest::AddCoins(int amount) {
    // Summed in 64 bits, then clamped: 2147483647 + 1 stays 2147483647.
    long long sum = static_cast<long long>(StorageManager::TotalCoins()) + amount;
    sum = std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    StorageManager::SetTotalCoins(static_cast<int>(sum));
}
