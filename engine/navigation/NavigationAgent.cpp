/*
 * Passes an agent's orders to the world's NavMesh, which runs the crowd. The agent itself keeps
 * its destination and stopped flag, so both outlast a lost slot. Enabling adds it to the mesh and
 * disabling removes it; in between, orders reach the crowd only while slot_ is 0 or more.
 */
#include "engine/navigation/NavigationAgent.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Types.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavigationTypes.h"

namespace engine {

bool NavigationAgent::GoTo(const Vector3& target) {
    // Stored before the slot check, so an agent that joins later still walks there, even though
    // this call returns false.
    destination_ = target;
    hasDestination_ = true;
    if (slot_ < 0) return false;
    return world().system<NavMesh>().RequestMove(*this);
}

void NavigationAgent::SetStopped(bool stopped) {
    if (stopped == stopped_) return;
    stopped_ = stopped;
    NavMesh* mesh = world().findSystem<NavMesh>();
    if (!mesh || slot_ < 0) return;
    if (stopped) {
        mesh->Halt(*this);
    } else if (hasDestination_) {
        mesh->RequestMove(*this);
    }
}

float NavigationAgent::distanceLeft() const {
    NavMesh* mesh = world().findSystem<NavMesh>();
    return mesh ? mesh->RemainingDistance(*this) : 0;
}

Vector3 NavigationAgent::velocity() const {
    NavMesh* mesh = world().findSystem<NavMesh>();
    return mesh ? mesh->Velocity(*this) : Vector3{};
}

bool NavigationAgent::PlaceAt(const Vector3& position) {
    // The crowd owns the position: leave it and join again at the new place.
    sceneObject().transform().SetPosition(position);
    if (!isLive()) return false;
    NavMesh& mesh = world().system<NavMesh>();
    // Remove gives up the slot, without which Add would leave the agent where it was. Clearing
    // reportedOffMesh_ allows a fresh message if the new place is off the mesh.
    mesh.Remove(*this);
    reportedOffMesh_ = false;
    mesh.Add(*this);
    return slot_ >= 0;
}

void NavigationAgent::VisitFields(FieldVisitor& v) {
    v.Field("speed", speed);
    v.Field("acceleration", acceleration);
    v.Field("angularSpeed", angularSpeed);
    v.Field("stoppingDistance", stoppingDistance);
    v.Field("radius", radius);
    v.Field("height", height);
    v.Field("updateRotation", updateRotation);
}

void NavigationAgent::EngineEnable() {
    world().system<NavMesh>().Add(*this);
}

void NavigationAgent::EngineDisable() {
    if (NavMesh* mesh = world().findSystem<NavMesh>()) mesh->Remove(*this);
}

void RegisterNavigationTypes() {
    TypeRegistry::instance().Add<NavigationAgent>("NavigationAgent");
}

} // namespace engine
