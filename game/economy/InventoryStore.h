#pragma once

#include "engine/core/Engine.h"

// The store screen's behaviour; it has nothing to do yet.
class InventoryStore : public engine::Behaviour {
protected:
    void OnStart() override {}
    void OnFrameStep() override {}
};
