/*
 * Enters the player's behaviours in the engine's type registry under string names. Each entry
 * pairs method names with member pointers and may also list required references and the animator
 * states and parameters the class drives. These strings repeat names used in the classes, so a
 * rename there has to be carried over here.
 */
#include "game/player/Register.h"

#include "game/player/AnimationEvents.h"
#include "game/player/CloneableObject.h"
#include "game/player/PlayerAnimationController.h"
#include "game/player/PlayerController.h"
#include "game/player/ShapeShifter.h"

void RegisterPlayerTypes() {
    auto& types = engine::TypeRegistry::instance();
    // The body is required only with useRigidbody on, the same condition that OnStart checks.
    types.Add<PlayerController>("PlayerController")
        .RequiresWhen("useRigidbody", {"m_Rigidbody"})
        .FindsInScene({"Joystick", "Camera"})
        .Method("StopMovement", &PlayerController::StopMovement)
        .Method("Heal", &PlayerController::Heal)
        .Method("InstantRecoverFullHealth", &PlayerController::InstantRecoverFullHealth)
        .Method("OnHealingStopped", &PlayerController::OnHealingStopped);
    // The six required names are those that OnStart reports when unset. The animator strings must
    // match what the code passes to Play, SetBool and SetTrigger, including the three pose flags.
    types.Add<ShapeShifter>("ShapeShifter")
        .Requires({"Prison", "playerController", "m_Animator", "ShapeShiftParent", "CharacterBody",
                   "ShapeShiftTimerImage"})
        .Drives({"m_Animator",
                 {"Fail@0", "Victory Idle@0"},
                 {"meleeWeapon:bool", "ThrowWeapon:bool", "Gun:bool", "isCarrying:bool",
                  "TriggerAttack:trigger"}})
        .Method("PlayAttackAnimation", &ShapeShifter::PlayAttackAnimation)
        .Method("EnterAttackMode", &ShapeShifter::EnterAttackMode)
        .Method("ExitAttackMode", &ShapeShifter::ExitAttackMode)
        .Method("CarryObject", &ShapeShifter::CarryObject)
        .Method("StopCarryingObject", &ShapeShifter::StopCarryingObject);
    types.Add<CloneableObject>("CloneableObject")
        .Requires({"outline"})
        .Method("HighlightObject", &CloneableObject::HighlightObject)
        .Method("DisableHighlight", &CloneableObject::DisableHighlight)
        .Method("Addrigidbody", &CloneableObject::Addrigidbody);
    // The animator is named as "self" because OnStart fetches it from the same object, and the two
    // parameters are the ones hashed in the constructor.
    types.Add<PlayerAnimationController>("PlayerAnimationController")
        .Drives({"self", {}, {"MoveValue:float", "TriggerAttack:trigger"}})
        .Method("animEventAttack", &PlayerAnimationController::animEventAttack)
        .Method("EmmitWeaponTrail", &PlayerAnimationController::EmmitWeaponTrail)
        .Method("StopWeaponTrail", &PlayerAnimationController::StopWeaponTrail)
        .Method("playAttackAnimation", &PlayerAnimationController::playAttackAnimation);
    types.Add<AnimationEvents>("AnimationEvents")
        .Method("AttackEventTrigger", &AnimationEvents::AttackEventTrigger);
}
