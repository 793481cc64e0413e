#pragma once

#include "engine/core/Engine.h"
#include "game/player/WeaponLink.h"

#include <array>

namespace engine {
class Collider;
}

// Turns its object toward a guard nearby, which brings the guard in front of the weapons below
// it; with no guard around for a while it turns back to its parent's rotation.
class FaceEnemy : public engine::Behaviour, public IFaceEnemy {
public:
    engine::SceneObject* currentTarget() const { return target.get(); }

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnFrameStep() override;

private:
    float EnemyDetectionRadius = 5;
    float waitTimeToResetRotation = 5;
    engine::Ref<engine::SceneObject> target;
    // The search writes here every frame instead of allocating a list.
    std::array<engine::Collider*, 10> nonAllocatedColliders{};
    float waitTime = 0;
};
