#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "game/player/PlayerController.h"

#include <functional>
#include <vector>

namespace engine {
class Collider;
}
class Collectable;
class IWeapon;

// The player's state in the level: disguise, capture, chase, zones, carried prop and keys.
// While the character stands in a transformation zone the props light up; tapping one turns the
// character into a copy of it for the configured duration.
class ShapeShifter : public engine::Behaviour {
public:
    enum eWeaponType { melee = 0, Throwing = 1, Gun = 2 };

    bool isShapeShifted = false;
    bool isInTransformationZone = false;
    engine::Ref<engine::SceneObject> ShapeShiftParent;
    engine::Ref<engine::SceneObject> CharacterBody;
    engine::Ref<engine::Image> ShapeShiftTimerImage;
    engine::Ref<engine::SceneObject> Prison;
    engine::Ref<PlayerController> playerController;
    engine::Ref<engine::Animator> m_Animator;
    // A weapon component (an IWeapon); replaced at every weapon-type detection.
    engine::Ref<engine::Component> m_Weapon;
    bool IsCaptured = false;
    bool LockTimerImageRotation = true;
    eWeaponType currentWeaponType = melee;
    bool isBeingChased = false;
    engine::Ref<engine::SceneObject> m_ObjectCarryingPosition;
    engine::Ref<engine::SceneObject> carriedObject;
    engine::Ref<engine::SceneObject> Carriable;
    float carriableDetectionDistance = 0.65f;
    float CastCarriableRange = 0.25f;
    float CarryingObhectsOriginalYpos = 0;
    bool isDoorUnlocked = false;

    // Read anew at every use: an upgrade changes it at once.
    float ShapeShiftDuration() const;

    void Capture(const std::function<void()>& playLockAnimation);
    void Collect(Collectable* collectable);
    void RemoveFromCollections(Collectable* collectable);
    const std::vector<Collectable*>& Collectables() const { return m_Collectables; }

    void PlayAttackAnimation();
    void EnterAttackMode();
    void ExitAttackMode();
    IWeapon* weapon() const;

    // Handlers of the props' and the level flow's events.
    void onCloneableObjectClicked(engine::SceneObject* obj);
    void onCarriableObjectClicked(engine::SceneObject* obj);
    void onLevelComplete();

    // Carrying props.
    void LookForObjectToCarry();
    void CarryObject();
    void StopCarryingObject();

    void OnZoneStay(engine::Collider& other) override;
    void OnZoneExit(engine::Collider& other) override;
    // A tap on the character puts down what it carries.
    void OnTapped() override;
    // A tap on the player puts down what it carries; otherwise it means nothing.
    bool answersTaps() const override { return static_cast<bool>(carriedObject); }

    static inline engine::OwnedEvent<ShapeShifter> OnEnteredTransformationZone;
    static inline engine::OwnedEvent<ShapeShifter> OnExitedTransformationZone;
    static inline engine::OwnedEvent<ShapeShifter> OnShapeShifted;
    static inline engine::OwnedEvent<ShapeShifter> OnShapeShiftEnd;
    static inline engine::OwnedEvent<ShapeShifter> OnPlayerCaptured;
    static inline engine::OwnedEvent<ShapeShifter> OnFoundCarryingObject;

    void VisitFields(engine::FieldVisitor& v) override;
    void VisitState(engine::FieldVisitor& v) override;

protected:
    void OnStart() override;
    void OnFrameStep() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    void EnableShapeshiftParent(bool value);
    engine::Routine ShapeShift(engine::SceneObject* obj);
    void GetCurrentWeaponType();
    void SetAttackPose(bool value);

    // Held collectables stay in the scene, switched off, as long as the player does.
    std::vector<Collectable*> m_Collectables;
};
