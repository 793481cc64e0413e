/*
 * Links the character's animator with player input and clip events. Each frame the push read from
 * the parent's PlayerController goes into a float parameter, and an attack button event sets a
 * trigger. The clips call back into the public methods, which switch the trail or raise the strike
 * event for its listeners.
 */
#include "game/player/PlayerAnimationController.h"

#include "engine/animation/Animator.h"
#include "game/flow/EventManager.h"
#include "game/player/PlayerController.h"

// Names are hashed once here, so the per-frame update passes an int instead of a string.
PlayerAnimationController::PlayerAnimationController()
    : MoveValue(engine::Animator::NameHash("MoveValue")),
      triggerAttack(engine::Animator::NameHash("TriggerAttack")) {}

void PlayerAnimationController::OnStart() {
    m_Animator = GetComponent<engine::Animator>();
    m_PlayerController = sceneObject().GetComponentInParent<PlayerController>();
    // Needs m_Animator, so it runs after the lookup; it zeroes the movement and drops a pending
    // attack.
    ResetAnimatorValues();
    StopWeaponTrail();
}

void PlayerAnimationController::OnActivate() {
    EventManager::OnAttackButtonClicked.Subscribe(this, &PlayerAnimationController::onAttackButtonClicked);
}

void PlayerAnimationController::OnDeactivate() {
    EventManager::OnAttackButtonClicked.Unsubscribe(this, &PlayerAnimationController::onAttackButtonClicked);
}

void PlayerAnimationController::OnFrameStep() {
    // MovementValue gives 0 once the joystick is hidden, so StopMovement also brings this
    // parameter to rest.
    if (m_PlayerController) SetMovementValue(m_PlayerController->MovementValue());
}

void PlayerAnimationController::SetMovementValue(float value) {
    if (m_Animator) m_Animator->SetFloat(MoveValue, value);
}

void PlayerAnimationController::ResetAnimatorValues() {
    SetMovementValue(0);
    if (m_Animator) m_Animator->ResetTrigger(triggerAttack);
}

void PlayerAnimationController::onAttackButtonClicked() {
    playAttackAnimation();
}

void PlayerAnimationController::playAttackAnimation() {
    if (m_Animator) m_Animator->SetTrigger(triggerAttack);
}

void PlayerAnimationController::animEventAttack() {
    if (!OnAttackAnimationEventTriggered.empty()) OnAttackAnimationEventTriggered.Raise();
}

void PlayerAnimationController::EmmitWeaponTrail() {
    if (m_TrailRenderer) m_TrailRenderer->emitting = true;
}

void PlayerAnimationController::StopWeaponTrail() {
    if (m_TrailRenderer) m_TrailRenderer->emitting = false;
}

void PlayerAnimationController::VisitFields(engine::FieldVisitor& v) {
    v.Field("m_TrailRenderer", m_TrailRenderer);
}
