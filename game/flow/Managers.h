#pragma once

#include "engine/core/Ref.h"
#include "game/flow/EventManager.h"
#include "game/flow/UIManager.h"

// Where every behaviour finds the live hub: the one that most recently became active.
struct Managers {
    static inline engine::Ref<::EventManager> EventManager;
    static inline engine::Ref<::UIManager> UIManager;
};
