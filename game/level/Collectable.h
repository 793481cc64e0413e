#pragma once

#include "engine/core/Engine.h"

// Something the player picks up and keeps (a key); it leaves the scene, inactive.
class Collectable : public engine::Behaviour {
public:
    void OnZoneEnter(engine::Collider& other) override;
};
