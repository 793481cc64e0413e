#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace engine {

// Walks its object over the navigation mesh. While enabled it is a crowd agent, and the crowd
// owns the position: each frame the object is put where the agent is. Moving the transform does
// not move the agent; PlaceAt does.
class NavigationAgent : public Component {
public:
    float speed = 3.5f;
    float acceleration = 8;
    float angularSpeed = 120; // degrees per second, when turning to face the way it walks
    float stoppingDistance = 0;
    float radius = 0.35f;
    float height = 1.8f;
    bool updateRotation = true;

    // Walks to the point of the mesh nearest target. False when the agent is not on the mesh or
    // nothing walkable is near the target. A stopped agent keeps the destination for later.
    bool GoTo(const Vector3& target);
    const Vector3& destination() const { return destination_; }
    bool hasDestination() const { return hasDestination_; }
    // Stopping halts at once (no sliding); resuming walks on to the destination.
    bool stopped() const { return stopped_; }
    void SetStopped(bool stopped);
    // Along the current path; 0 without a destination.
    float distanceLeft() const;
    Vector3 velocity() const;
    bool isOnNavMesh() const { return slot_ >= 0; }
    // Places the agent at once (on the mesh near position); keeps the destination.
    bool PlaceAt(const Vector3& position);

    void VisitFields(FieldVisitor& v) override;

protected:
    void EngineEnable() override;
    void EngineDisable() override;

private:
    friend class NavMesh;
    friend struct NavMeshState;
    int slot_ = -1; // index in the crowd
    bool stopped_ = false;
    bool hasDestination_ = false;
    bool arrived_ = false;
    bool reportedOffMesh_ = false;
    Vector3 destination_;
    Vector3 meshTarget_; // the destination's nearest point on the mesh
    float appliedSpeed_ = -1, appliedAcceleration_ = -1, appliedRadius_ = -1, appliedHeight_ = -1;
};

} // namespace engine
