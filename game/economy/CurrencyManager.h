#pragma once

#include "engine/core/Event.h"

// The one place that adds coins to the stored total or spends them, and announces each change.
class CurrencyManager {
public:
    // Anyone may listen; only CurrencyManager raises. Payload: the amount of the call, and true
    // when coins were added, false when spent.
    class TotalCoinsChanged {
    public:
        template <class T> void Subscribe(T* owner, void (T::*method)(int, bool)) {
            event_.Subscribe(owner, method);
        }
        template <class T> void Unsubscribe(T* owner, void (T::*method)(int, bool)) {
            event_.Unsubscribe(owner, method);
        }
        template <class T> bool Contains(T* owner, void (T::*method)(int, bool)) const {
            return event_.Contains(owner, method);
        }
        void Subscribe(const void* owner, const void* tag, std::function<void(int, bool)> fn) {
            event_.Subscribe(owner, tag, std::move(fn));
        }
        void Unsubscribe(const void* owner, const void* tag) { event_.Unsubscribe(owner, tag); }
        std::size_t count() const { return event_.count(); }

    private:
        friend class CurrencyManager;
        engine::Event<int, bool> event_;
    };

    static inline TotalCoinsChanged OnTotalCoinsChanged;

    static int totalCoins();
    static void AddCoins(int amount);
    // Refused with a log line when the total is below cost; nothing changes then.
    static void Purchase(int cost);
    static bool CanPurchase(int cost);

    CurrencyManager() = delete;
};
