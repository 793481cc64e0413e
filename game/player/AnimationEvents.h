#pragma once

#include "engine/core/Engine.h"

// On a weapon model with its own animator: its attack clip's strike moment becomes a
// class-wide event that the weapons hear.
class AnimationEvents : public engine::Behaviour {
public:
    void AttackEventTrigger() {
        if (!OnAttackEventTriggered.empty()) OnAttackEventTriggered.Raise();
    }

    static inline engine::OwnedEvent<AnimationEvents> OnAttackEventTriggered;
};
