#pragma once

#include "engine/core/Engine.h"
#include "engine/media/ParticleSystem.h"

// Money lying in the level: pays its value into the coin total when the player touches it.
class Coin : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> collectParticleEffect; // a template
    bool ExcludeFromTotalCoins = false;
    int pointValue = 1;

    void OnZoneEnter(engine::Collider& other) override;
    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnStart() override;
};
