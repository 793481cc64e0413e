#pragma once

#include "engine/core/Engine.h"
#include "game/combat/Health.h"

// An item a guard holds; when the guard dies it leaves a free copy behind, once.
class EnemyAttachment : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> Attachment; // the template of the free copy
    engine::Ref<Health> EnemyHealth;

    void OnEnemyHealthOver();
    void VisitFields(engine::FieldVisitor& v) override { v.Field("Attachment", Attachment); }

protected:
    void OnActivate() override;
    void OnDeactivate() override;
};
