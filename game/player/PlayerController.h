#pragma once

#include "engine/physics/Rigidbody.h"
#include "engine/ui/Joystick.h"
#include "game/combat/Health.h"

// Moves and turns the character under the on-screen joystick, relative to the main camera's
// view: by position each frame, or through its physics body each physics step.
// The player's health takes hits like any other, but nothing follows from them.
class PlayerController : public Health {
public:
    bool useRigidbody = false;
    float CurrentMoveSpeed = 0;
    float RotationSpeed = 5;
    float attackRange = 1.5f;
    int damage = 10;
    engine::Vector3 AttackRangeOffset;
    engine::Vector3 MovingDirection;

    float MoveSpeedOnShapeShifted() const;
    float MovespeedOnCharacterMode() const;

    float MovementValue() const;
    engine::Vector3 GetMoveDirection(engine::Vector3 targetVector) const;
    void RotatePlayer(engine::Vector3 direction);
    void MoveUsingTransform();
    void MoveUsingRigidbody();
    void OnShapeShifted();
    void OnShapeShiftEnd();
    // For good: the joystick is switched off for the rest of the scene.
    void StopMovement();

    engine::Joystick* joystick() const { return m_Joystick.get(); }

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnStart() override;
    void OnFrameStep() override;
    void OnFixedStep() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDamageTaken(int, std::optional<engine::Vector3>) override {}
    void OnHealthOver() override {}

private:
    bool JoystickShown() const;

    engine::Ref<engine::Rigidbody> m_Rigidbody;
    engine::Ref<engine::Joystick> m_Joystick;
};
