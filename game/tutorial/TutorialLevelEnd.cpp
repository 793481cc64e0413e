/*
 * Turns the player's arrival in the end zone into an event carrying the reload choice, which
 * TutorialManager receives as doSceneReload; colliders on other layers are ignored.
 */
#include "game/tutorial/TutorialLevelEnd.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/flow/EventManager.h"
#include "game/flow/eLayers.h"

void TutorialLevelEnd::OnZoneEnter(engine::Collider& other) {
    if (other.sceneObject().layer() == eLayers::Player)
        EventManager::OnPlayerReachedTutorialLevelEnd.Raise(TriggerSceneReload);
}

void TutorialLevelEnd::VisitFields(engine::FieldVisitor& v) {
    v.Field("TriggerSceneReload", TriggerSceneReload);
}
