/*
 * Listens for coin changes while active and rewrites the label from the current total, not from
 * the event's arguments.
 */
#include "game/economy/CoinCounter.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/economy/CurrencyManager.h"

#include <cmath>

namespace {

// amount / divisor in single precision with one decimal, halves away from zero, then the
// suffix. The float times ten is exact in double, so the rounding sees the float's own value.
std::string Short(int amount, float divisor, const char* suffix) {
    // For 1250 and divisor 1000 this gives 1.25, then 12.5 tenths, rounded to 13 and printed as
    // 1.3K.
    float scaled = static_cast<float>(amount) / divisor;
    long long tenths = std::llround(static_cast<double>(scaled) * 10.0);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + suffix;
}

} // namespace

std::string CoinCounter::FormatCurrency(int amount) {
    // Negative amounts also leave here, so Short gets only positive ones and its remainder never
    // carries a minus sign.
    if (amount <= 999) return std::to_string(amount);
    if (amount <= 999999) return Short(amount, 1000.0f, "K");
    if (amount <= 999999999) return Short(amount, 1000000.0f, "M");
    return Short(amount, 1000000000.0f, "B");
}

void CoinCounter::OnStart() {
    // The arguments are ignored, so placeholders are enough to show the total before any change is
    // raised.
    UpdateCoinText(0, false);
}

void CoinCounter::OnActivate() {
    CurrencyManager::OnTotalCoinsChanged.Subscribe(this, &CoinCounter::UpdateCoinText);
}

void CoinCounter::OnDeactivate() {
    CurrencyManager::OnTotalCoinsChanged.Unsubscribe(this, &CoinCounter::UpdateCoinText);
    // The pulse runs on the parent, so it is the parent's tweens that must be ended.
    if (coinText && coinText->transform().parent())
        engine::Tweens::Kill(*coinText->transform().parent(), false);
}

void CoinCounter::UpdateCoinText(int, bool) {
    if (!coinText) return;
    std::string text = FormatCurrency(CurrencyManager::totalCoins());
    if (Animate)
        if (engine::Transform* parent = coinText->transform().parent())
            engine::Tweens::PunchScale(*parent, engine::Vector3(0.15f, 0.15f, 0.15f), 0.3f, 1, 0);
    coinText->text = text;
}

void CoinCounter::VisitFields(engine::FieldVisitor& v) {
    v.Field("coinText", coinText);
    v.Field("Animate", Animate);
}
