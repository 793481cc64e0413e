/*
 * Turns the on-screen joystick into movement of the character. Each frame the stick is rotated
 * into the camera's heading and stored in MovingDirection, which then drives the turn and either a
 * direct position change or, in the physics step, the body's velocity. The speed is cached in
 * CurrentMoveSpeed and read again from the configuration when a disguise starts or ends. Hiding
 * the joystick stops both kinds of step from applying input.
 */
#include "game/player/PlayerController.h"

#include "engine/physics/Rigidbody.h"
#include "engine/ui/Joystick.h"
#include "game/player/PlayerValues.h"
#include "game/player/ShapeShifter.h"
#include "game/progress/PlayerConfigData.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// A missing configuration gives speed 0: the character can still turn but does not walk.
float ConfiguredMoveSpeed() {
    PlayerConfigData* data = CurrentPlayerData("PlayerController");
    return data ? data->moveSpeed.Value() : 0.0f;
}

} // namespace

// The configuration holds one move speed; disguised and undisguised both use it.
float PlayerController::MoveSpeedOnShapeShifted() const {
    return ConfiguredMoveSpeed();
}

float PlayerController::MovespeedOnCharacterMode() const {
    return ConfiguredMoveSpeed();
}

void PlayerController::OnStart() {
    // The joystick lives in the UI, so it is never a scene reference: always look it up.
    if (!m_Joystick) m_Joystick = engine::FindFirst<engine::Joystick>(true);
    if (!m_Joystick) engine::Log::Error("PlayerController: no on-screen Joystick in the scene");
    if (useRigidbody && !m_Rigidbody)
        engine::Log::Error("PlayerController on " + sceneObject().name() +
                           ": useRigidbody is on but m_Rigidbody is not set");
    CurrentMoveSpeed = MovespeedOnCharacterMode();
    Health::OnStart();
}

void PlayerController::OnActivate() {
    ShapeShifter::OnShapeShifted.Subscribe(this, &PlayerController::OnShapeShifted);
    ShapeShifter::OnShapeShiftEnd.Subscribe(this, &PlayerController::OnShapeShiftEnd);
}

void PlayerController::OnDeactivate() {
    ShapeShifter::OnShapeShifted.Unsubscribe(this, &PlayerController::OnShapeShifted);
    ShapeShifter::OnShapeShiftEnd.Unsubscribe(this, &PlayerController::OnShapeShiftEnd);
}

bool PlayerController::JoystickShown() const {
    return m_Joystick && m_Joystick->sceneObject().activeFlag();
}

float PlayerController::MovementValue() const {
    if (!JoystickShown()) return 0;
    return m_Joystick->Direction().magnitude();
}

Vector3 PlayerController::GetMoveDirection(Vector3 targetVector) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return targetVector;
    // Only the yaw counts: pushing up always walks away from the camera along the ground.
    float yaw = engine::math::Repeat360(cam->transform().eulerAngles().y);
    // Rotation keeps the vector's length, so a half push of 0.5 still moves at half speed.
    return Quaternion::Euler(0, yaw, 0) * targetVector;
}

void PlayerController::RotatePlayer(Vector3 direction) {
    // A light touch moves without turning, so releasing the stick keeps the last facing.
    if (direction.magnitude() <= 0.1f) return;
    engine::Transform& t = transform();
    Quaternion target = Quaternion::LookRotation(direction, Vector3::up());
    // Turns by a share of the remaining angle: at speed 5 and a 0.02 s frame that is a tenth, so
    // the turn slows as it nears the target.
    t.SetRotation(Quaternion::Slerp(t.rotation(), target, RotationSpeed * engine::Time::stepTime()));
}

void PlayerController::MoveUsingTransform() {
    engine::Transform& t = transform();
    Vector3 p = t.position();
    // The target lies one MovingDirection ahead and the factor is the share covered this frame:
    // speed 4 at 0.02 s gives 0.08, so a full push moves 0.08 units.
    t.SetPosition(Vector3::Lerp(p, p + MovingDirection, CurrentMoveSpeed * engine::Time::stepTime()));
}

void PlayerController::MoveUsingRigidbody() {
    if (!m_Rigidbody) return;
    Vector3 v = m_Rigidbody->velocity();
    // The vertical part is passed through unchanged, so walking does not cancel falling.
    m_Rigidbody->SetVelocity(
        {CurrentMoveSpeed * MovingDirection.x, v.y, CurrentMoveSpeed * MovingDirection.z});
}

void PlayerController::OnFrameStep() {
    if (!JoystickShown()) return;
    engine::Vector2 stick = m_Joystick->Direction();
    // Stored even in rigidbody mode, since OnFixedStep uses the latest value without reading the
    // stick itself.
    MovingDirection = GetMoveDirection({stick.x, 0, stick.y});
    RotatePlayer(MovingDirection);
    if (!useRigidbody) MoveUsingTransform();
}

void PlayerController::OnFixedStep() {
    if (JoystickShown() && useRigidbody) MoveUsingRigidbody();
}

void PlayerController::OnShapeShifted() {
    CurrentMoveSpeed = MoveSpeedOnShapeShifted();
}

void PlayerController::OnShapeShiftEnd() {
    CurrentMoveSpeed = MovespeedOnCharacterMode();
}

void PlayerController::StopMovement() {
    if (!m_Joystick) return;
    m_Joystick->SetEnabled(false);
    // JoystickShown tests this flag, so clearing it ends input in OnFrameStep and OnFixedStep and
    // makes MovementValue return 0.
    m_Joystick->sceneObject().SetActive(false);
}

void PlayerController::VisitFields(engine::FieldVisitor& v) {
    // The base class adds its own fields, so leaving this call out would drop them from the visit.
    Health::VisitFields(v);
    v.Field("useRigidbody", useRigidbody);
    v.Field("RotationSpeed", RotationSpeed);
    v.Field("attackRange", attackRange);
    v.Field("damage", damage);
    v.Field("AttackRangeOffset", AttackRangeOffset);
    v.Field("m_Rigidbody", m_Rigidbody);
}
