#pragma once

#include "engine/core/Engine.h"

// On a weapon model with its own animator: its attack clip's strike moment becomes a
// class-wide event that the weapons hear.
class AnimationEvents : public engine::Behaviour {
public:
    void AttackEventTrigger() {
        if (!OnAttackEventTriggered.empty()) OnAttackEventTriggered.Raise();
    }

    template <class T> static void SubscribeOnAttackEventTriggered(T* o, void (T::*m)()) {
        OnAttackEventTriggered.Subscribe(o, m);
    }
    template <class T> static void UnsubscribeOnAttackEventTriggered(T* o, void (T::*m)()) {
        OnAttackEventTriggered.Unsubscribe(o, m);
    }

private:
    static inline engine::Event<> OnAttackEventTriggered;
};
