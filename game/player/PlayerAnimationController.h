#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/media/TrailRenderer.h"
#include "game/player/PlayerController.h"

// Feeds the character's animator with the joystick push, starts attacks on request, switches the
// weapon trail, and turns the strike moment of an attack clip into a class-wide event.
class PlayerAnimationController : public engine::Behaviour {
public:
    PlayerAnimationController();

    engine::Ref<engine::TrailRenderer> m_TrailRenderer;
    int MoveValue;
    int triggerAttack;

    void SetMovementValue(float value);
    void ResetAnimatorValues();
    void onAttackButtonClicked();
    void playAttackAnimation();

    // Animation events called by the clips.
    void animEventAttack();
    void EmmitWeaponTrail();
    void StopWeaponTrail();

    static inline engine::OwnedEvent<PlayerAnimationController> OnAttackAnimationEventTriggered;

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnStart() override;
    void OnFrameStep() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    engine::Ref<engine::Animator> m_Animator;
    engine::Ref<PlayerController> m_PlayerController;
};
