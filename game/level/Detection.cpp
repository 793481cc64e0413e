// Cameras and lasers: the two raisers of the hub's player-detected event.
#include "engine/physics/Collider.h"
#include "game/flow/EventManager.h"
#include "game/flow/eLayers.h"
#include "game/level/CCTVCam.h"
#include "game/level/Laser.h"
#include "game/player/ShapeShifter.h"

namespace {

ShapeShifter* PlayerOf(engine::Collider& other) {
    if (other.sceneObject().layer() != eLayers::Player) return nullptr;
    return other.sceneObject().GetComponent<ShapeShifter>();
}

void ReportPlayer() {
    if (!EventManager::OnPlayerDetected.empty()) EventManager::OnPlayerDetected.Raise();
}

} // namespace

void CCTVCam::OnZoneEnter(engine::Collider& other) {
    ShapeShifter* player = PlayerOf(other);
    if (player && !player->IsCaptured && !player->isShapeShifted) ReportPlayer();
}

void Laser::OnZoneEnter(engine::Collider& other) {
    // A laser does not care about the disguise.
    ShapeShifter* player = PlayerOf(other);
    if (player && !player->IsCaptured) ReportPlayer();
}
