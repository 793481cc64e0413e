#pragma once

#include "engine/core/Behaviour.h"

// The end trigger of a tutorial level: the player arriving asks the manager to judge the level.
class TutorialLevelEnd : public engine::Behaviour {
public:
    // Whether arriving here reloads the scene once the level has been judged.
    bool TriggerSceneReload = true;

    void OnZoneEnter(engine::Collider& other) override;
    void VisitFields(engine::FieldVisitor& v) override;
};
