#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"

// A locked door that opens for good when the player touches it carrying a key.
class Door : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> m_Animator;
    bool isOpen = false;

    void OnZoneEnter(engine::Collider& other) override;
    void VisitFields(engine::FieldVisitor& v) override;
    void VisitState(engine::FieldVisitor& v) override;

protected:
    void OnStart() override { isOpen = false; }
};
