#pragma once

#include "engine/core/Engine.h"

// A laser beam: reports an uncaptured player crossing it, disguised or not.
class Laser : public engine::Behaviour {
public:
    void OnZoneEnter(engine::Collider& other) override;
};
