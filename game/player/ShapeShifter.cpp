/*
 * Runs the player's disguise, capture, key and weapon pose state. A zone contact raises an event
 * that lights the props; a tap on a lit one comes back as onCloneableObjectClicked, which starts
 * the ShapeShift routine. That routine spawns a stripped copy, swaps it for the character's body,
 * counts the time down and swaps back. isShapeShifted and IsCaptured gate most of the other paths,
 * so they are set before the routine or the listeners run.
 */
#include "game/player/ShapeShifter.h"

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "game/audio/SoundManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/eLayers.h"
#include "game/player/CloneableObject.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerValues.h"
#include "game/player/WeaponLink.h"
#include "game/progress/PlayerConfigData.h"

#include <algorithm>

using engine::SceneObject;
using engine::Vector3;

namespace {

// The first T on go or a descendant switched on by its own flag, whether or not an ancestor
// hides the tree (the disguise copy is searched while its parent is still hidden).
template <class T> T* FirstInShownTree(const SceneObject& sceneObj) {
    // Ends the whole branch, so a component below a switched-off object is not found even if its
    // own object is on.
    if (!sceneObj.activeFlag()) return nullptr;
    if (T* t = sceneObj.GetComponent<T>()) return t;
    for (auto& child : sceneObj.children())
        if (T* t = FirstInShownTree<T>(*child)) return t;
    return nullptr;
}

template <class T> void EnableFirstInShownTree(const SceneObject& sceneObj) {
    // T may be an interface unrelated to Behaviour, hence the cross-cast; when nothing is found it
    // gives null and nothing is enabled.
    if (auto* b = dynamic_cast<engine::Behaviour*>(FirstInShownTree<T>(sceneObj))) b->SetEnabled(true);
}

} // namespace

float ShapeShifter::ShapeShiftDuration() const {
    PlayerConfigData* data = CurrentPlayerData("ShapeShifter");
    // With no configuration the duration is 0, so the countdown in ShapeShift is skipped and the
    // disguise ends without a wait.
    return data ? data->shapeShiftedDuration.Value() : 0.0f;
}

IWeapon* ShapeShifter::weapon() const {
    // m_Weapon is held as a plain component, so the interface is recovered by a cast; the result
    // is null when there is no weapon.
    return dynamic_cast<IWeapon*>(m_Weapon.get());
}

void ShapeShifter::OnStart() {
    // Names are gathered first so that one error line reports all unset references together.
    std::string missing;
    if (!Prison) missing += " Prison";
    if (!playerController) missing += " playerController";
    if (!m_Animator) missing += " m_Animator";
    if (!ShapeShiftParent) missing += " ShapeShiftParent";
    if (!CharacterBody) missing += " CharacterBody";
    if (!ShapeShiftTimerImage) missing += " ShapeShiftTimerImage";
    if (!missing.empty())
        engine::Log::Error("ShapeShifter on " + sceneObject().name() + ": not set:" + missing);
    EnableShapeshiftParent(false);
    IsCaptured = false;
}

void ShapeShifter::OnActivate() {
    CloneableObject::OnObjectClicked.Subscribe(this, &ShapeShifter::onCloneableObjectClicked);
    GameManager::OnLevelComplete.Subscribe(this, &ShapeShifter::onLevelComplete);
    CloneableObject::OnCarriableObjectClicked.Subscribe(this, &ShapeShifter::onCarriableObjectClicked);
}

void ShapeShifter::OnDeactivate() {
    CloneableObject::OnObjectClicked.Unsubscribe(this, &ShapeShifter::onCloneableObjectClicked);
    GameManager::OnLevelComplete.Unsubscribe(this, &ShapeShifter::onLevelComplete);
    CloneableObject::OnCarriableObjectClicked.Unsubscribe(this, &ShapeShifter::onCarriableObjectClicked);
    StopAllRoutines();
}

// The disguise and the body are opposites: one is shown exactly when the other is hidden. The
// timer is switched through its image's parent, so whatever else sits under that parent goes with
// it.
void ShapeShifter::EnableShapeshiftParent(bool value) {
    if (ShapeShiftParent) ShapeShiftParent->SetActive(value);
    if (CharacterBody) CharacterBody->SetActive(!value);
    if (ShapeShiftTimerImage)
        if (SceneObject* timer = ShapeShiftTimerImage->sceneObject().parent()) timer->SetActive(value);
}

void ShapeShifter::OnZoneStay(engine::Collider& other) {
    if (IsCaptured || isShapeShifted || other.sceneObject().layer() != eLayers::TransformationZone) return;
    // Raised every physics step in a zone, not once: props that are already lit ignore it.
    isInTransformationZone = true;
    OnEnteredTransformationZone.Raise();
}

void ShapeShifter::OnZoneExit(engine::Collider& other) {
    if (isShapeShifted || other.sceneObject().layer() != eLayers::TransformationZone) return;
    isInTransformationZone = false;
    OnExitedTransformationZone.Raise();
}

void ShapeShifter::onCloneableObjectClicked(SceneObject* obj) {
    if (isShapeShifted || !obj) return;
    // Done before the copy is made: if the tapped prop is the carried one, it is back at its
    // original height when ShapeShift reads that height.
    StopCarryingObject();
    // Set before the routine starts, so a further tap cannot begin a second disguise.
    isShapeShifted = true;
    StartRoutine(ShapeShift(obj));
    OnShapeShifted.Raise();
}

engine::Routine ShapeShifter::ShapeShift(SceneObject* obj) {
    engine::Transform& me = transform();
    Vector3 at = me.position();
    // Takes x and z from the player but the height from the prop: a player at (3, 0, 5) and a prop
    // at height 0.4 give (3, 0.4, 5). As a child of ShapeShiftParent, the copy then moves with it.
    engine::Ref<SceneObject> copy = engine::Spawn(*obj, Vector3(at.x, obj->transform().position().y, at.z),
                                                  obj->transform().rotation(), ShapeShiftParent.get());
    // The copy is no prop: no body of its own, and it can be neither lit, tapped nor carried.
    if (auto* body = FirstInShownTree<engine::Rigidbody>(*copy)) engine::Destroy(body);
    if (auto* prop = copy->GetComponent<CloneableObject>()) {
        // Copied from a lit prop: a glowing disguise would give the player away.
        if (prop->outline) prop->outline->SetEnabled(false);
        engine::Destroy(prop);
    }
    copy->transform().SetUp(me.up());
    copy->transform().SetForward(me.forward());
    copy->transform().SetLocalScale(Vector3::one());
    // Shown only once the copy has been stripped and aligned, so the player never sees it half
    // prepared.
    EnableShapeshiftParent(true);
    // A prop's weapon stays off until the prop is worn.
    EnableFirstInShownTree<IWeapon>(*copy);
    EnableFirstInShownTree<IFaceEnemy>(*copy);
    Vexmo::SoundManager::SoundManager::PlaySound(Vexmo::SoundManager::SoundType::ShiftSound, 1);
    if (ShapeShiftTimerImage) ShapeShiftTimerImage->SetFillAmount(1);

    // Taken once, so a later change of the configured duration does not lengthen a running
    // disguise, although the fill below divides by the new value.
    float remaining = ShapeShiftDuration();
    while (remaining > 0) {
        // With 5 s configured and 0.02 s frames, the first pass leaves 4.98 s and a fill of 0.996.
        // The division is reached only after a positive duration was read.
        remaining -= engine::Time::stepTime();
        if (ShapeShiftTimerImage) ShapeShiftTimerImage->SetFillAmount(remaining / ShapeShiftDuration());
        co_await engine::NextFrame{};
    }
    // Cleared before OnShapeShiftEnd is raised, so its listeners already find the character
    // undisguised.
    isShapeShifted = false;
    EnableShapeshiftParent(false);
    if (copy) engine::Destroy(copy.get());
    OnShapeShiftEnd.Raise();
}

void ShapeShifter::OnFrameStep() {
    // Set again each frame, because the character's turning would otherwise carry the image round
    // with it.
    if (LockTimerImageRotation && ShapeShiftTimerImage)
        ShapeShiftTimerImage->transform().SetForward(Vector3::down());
    LookForObjectToCarry();
}

void ShapeShifter::Capture(const std::function<void()>& playLockAnimation) {
    GameManager* flow = GameManager::instance.get();
    if ((flow && flow->GameEnded()) || IsCaptured) return;
    // Set ahead of the callback and the event, so a capture attempted from within either returns
    // at once.
    IsCaptured = true;
    if (Prison) Prison->SetActive(true);
    if (playerController) playerController->StopMovement();
    // The capturing guard leaves OnPlayerCaptured here, so it does not hear its own capture.
    if (playLockAnimation) playLockAnimation();
    OnPlayerCaptured.Raise();
    if (m_Animator) m_Animator->Play("Fail", 0, 0.15f);
    // Comes last, after the prison, the fail animation and the capture listeners have been dealt
    // with.
    if (flow) flow->LevelFailed();
}

void ShapeShifter::onLevelComplete() {
    if (m_Animator) m_Animator->Play("Victory Idle", 0, 0.15f);
}

void ShapeShifter::Collect(Collectable* collectable) {
    // A collectable is held at most once, so a single removal is enough to let go of it.
    if (std::find(m_Collectables.begin(), m_Collectables.end(), collectable) != m_Collectables.end()) return;
    m_Collectables.push_back(collectable);
}

void ShapeShifter::RemoveFromCollections(Collectable* collectable) {
    auto it = std::find(m_Collectables.begin(), m_Collectables.end(), collectable);
    // Giving up something that is not held changes nothing; only a real removal unlocks the door.
    if (it == m_Collectables.end()) return;
    m_Collectables.erase(it);
    isDoorUnlocked = true;
}

void ShapeShifter::GetCurrentWeaponType() {
    IWeapon* w = sceneObject().GetComponentInChildren<IWeapon>();
    m_Weapon = dynamic_cast<engine::Component*>(w);
    // Without a weapon, or with Pose::None, currentWeaponType keeps its last value, which is melee
    // at first.
    if (!w) return;
    switch (w->AttackPose()) {
    case IWeapon::Pose::Melee:
        currentWeaponType = melee;
        break;
    case IWeapon::Pose::Gun:
        currentWeaponType = Gun;
        break;
    case IWeapon::Pose::Throwing:
        currentWeaponType = Throwing;
        break;
    case IWeapon::Pose::None:
        break;
    }
}

void ShapeShifter::SetAttackPose(bool value) {
    GetCurrentWeaponType();
    if (!m_Animator) return;
    // Indexed by eWeaponType, so the order must follow the enum: Throwing is 1 and picks
    // "ThrowWeapon".
    static constexpr const char* poses[] = {"meleeWeapon", "ThrowWeapon", "Gun"};
    m_Animator->SetBool(poses[currentWeaponType], value);
}

void ShapeShifter::EnterAttackMode() {
    SetAttackPose(true);
}

void ShapeShifter::ExitAttackMode() {
    SetAttackPose(false);
}

void ShapeShifter::PlayAttackAnimation() {
    // Ignored after capture, so an attack request cannot disturb the fail animation.
    if (!IsCaptured && m_Animator) m_Animator->SetTrigger("TriggerAttack");
}

void ShapeShifter::VisitFields(engine::FieldVisitor& v) {
    v.Field("ShapeShiftParent", ShapeShiftParent);
    v.Field("CharacterBody", CharacterBody);
    v.Field("ShapeShiftTimerImage", ShapeShiftTimerImage);
    v.Field("Prison", Prison);
    v.Field("playerController", playerController);
    v.Field("m_Animator", m_Animator);
    v.Field("m_Weapon", m_Weapon);
    v.Field("LockTimerImageRotation", LockTimerImageRotation);
    v.Field("m_ObjectCarryingPosition", m_ObjectCarryingPosition);
    v.Field("carriableDetectionDistance", carriableDetectionDistance);
    v.Field("CastCarriableRange", CastCarriableRange);
}

void ShapeShifter::VisitState(engine::FieldVisitor& v) {
    v.Field("isShapeShifted", isShapeShifted);
    v.Field("isInTransformationZone", isInTransformationZone);
    v.Field("IsCaptured", IsCaptured);
    v.Field("isBeingChased", isBeingChased);
    v.Field("isDoorUnlocked", isDoorUnlocked);
    int held = static_cast<int>(m_Collectables.size()); // shown, never set
    v.Field("collectablesHeld", held);
}
