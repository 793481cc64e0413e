#pragma once

#include "engine/core/Engine.h"

// A security camera's view: reports an undisguised, uncaptured player entering it.
class CCTVCam : public engine::Behaviour {
public:
    void OnZoneEnter(engine::Collider& other) override;
};
