#pragma once

#include "engine/core/Behaviour.h"

// Starts the analytics service when its scene loads, so that the level events reach it.
class FirebaseInit : public engine::Behaviour {
protected:
    void OnCreate() override;
};
