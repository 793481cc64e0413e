/*
 * Runs a guard that patrols its waypoints until it has a PlayerTarget and then chases it. The
 * target is set by the guard's zone, an alarm or damage, and dropped when the player gets away, is
 * captured by another guard or reaches the final door. OnFrameStep chooses between Patrolling and
 * ChasePlayer, which both steer through WalkTo. Within minDistance the chase starts CapturePlayer
 * countdowns, and a finished one hands playLockAnimation to the player's Capture. IsDead ends all
 * of this.
 */
#include "game/level/Enemy.h"

#include "engine/animation/Animator.h"
#include "engine/navigation/NavigationAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Image.h"
#include "game/audio/SoundManager.h"
#include "game/flow/Managers.h"
#include "game/flow/eLayers.h"
#include "game/level/Alarm.h"
#include "game/player/ShapeShifter.h"

#include <algorithm>

using namespace engine;

namespace {
// The capture slider lies flat, facing the floor.
const Quaternion kFacingDown = Quaternion::LookRotation(Vector3::down());
} // namespace

// Hashes the animator parameter names once, so the calls made each frame pass the hashes.
Enemy::Enemy() : MoveValue(Animator::NameHash("MoveValue")), IsMoving(Animator::NameHash("IsMoving")) {}

void Enemy::OnCreate() {
    // The agent is the guard's required companion.
    if (!navMeshAgent) navMeshAgent = GetComponent<NavigationAgent>();
    if (!navMeshAgent) navMeshAgent = sceneObject().AddComponent<NavigationAgent>();
}

void Enemy::OnActivate() {
    ShapeShifter::OnPlayerCaptured.Subscribe(this, &Enemy::OnPlayerCaptured);
    Alarm::OnAlarmTriggered.Subscribe(this, &Enemy::FindPlayerAutomatically);
    // Without a hub the guard still works; it just does not hear about the final door.
    if (EventManager* hub = Managers::EventManager.get())
        hub->OnPlayerReachedFinalDoor.Subscribe(this, &Enemy::onPlayerReachedFinalDoor);
}

void Enemy::OnDeactivate() {
    StopAllRoutines();
    ShapeShifter::OnPlayerCaptured.Unsubscribe(this, &Enemy::OnPlayerCaptured);
    Alarm::OnAlarmTriggered.Unsubscribe(this, &Enemy::FindPlayerAutomatically);
    if (EventManager* hub = Managers::EventManager.get())
        hub->OnPlayerReachedFinalDoor.Unsubscribe(this, &Enemy::onPlayerReachedFinalDoor);
}

void Enemy::OnStart() {
    // The base class needs its own start before the guard adds to it.
    Health::OnStart();
    SetSliderShown(false);
    // Looked up once. In a level without an alarm this stays null and distance alone decides the
    // chase.
    alarm = FindFirst<Alarm>();
}

// While the alarm is on, distance does not matter. With a maxChasingDistance of 10 and the player
// 12 away, the guard keeps chasing during an alarm and gives up once it is off.
void Enemy::OnFrameStep() {
    if (IsDead) return;
    if (!PlayerTarget) {
        Patrolling();
    } else if ((alarm && !alarm->isDisabled()) || DistanceTo(*PlayerTarget) < maxChasingDistance) {
        ChasePlayer();
    } else {
        Patrolling();
        // Must precede the next line, which drops the only pointer to the player.
        PlayerTarget->isBeingChased = false;
        PlayerTarget = nullptr;
    }
    // Read after patrol or chase has set the stopped flag, so the animation matches this frame's
    // decision.
    if (m_Animator && navMeshAgent) m_Animator->SetBool(IsMoving, !navMeshAgent->stopped());
}

// The engine halts an agent the moment it is told to stop, so the stopped flag is set once, to
// where the patrol's steps leave it: stopped only when there is no waypoint to walk to.
void Enemy::Patrolling() {
    SceneObject* waypoint = WaypointAt(currentWaypoint);
    if (waypoint &&
        Vector3::Distance(transform().position(), waypoint->transform().position()) < minDistance) {
        // Wraps to the start of the route: with 3 waypoints the index runs 0, 1, 2, then 3 becomes
        // 0.
        if (++currentWaypoint >= static_cast<int>(Waypoints.size())) currentWaypoint = 0;
        waypoint = WaypointAt(currentWaypoint);
    }
    if (!waypoint) {
        if (navMeshAgent && !navMeshAgent->stopped()) navMeshAgent->SetStopped(true);
        return;
    }
    // The chase hides the cone, so the patrol brings it back; checking the flag first avoids
    // switching it every frame.
    if (VisionCone && !VisionCone->activeFlag()) VisionCone->SetActive(true);
    WalkTo(waypoint->transform().position(), PatrollingSpeed);
    // 0 selects the patrol movement, 1 in ChasePlayer the chase movement.
    if (m_Animator) m_Animator->SetFloat(MoveValue, 0);
}

// Returns null for an empty list or an index outside it, which matters because currentWaypoint is
// also a visited state field and the list may have another length.
SceneObject* Enemy::WaypointAt(int index) const {
    if (index < 0 || index >= static_cast<int>(Waypoints.size())) return nullptr;
    return Waypoints[index].get();
}

void Enemy::WalkTo(const Vector3& target, float speed) {
    NavigationAgent* agent = navMeshAgent.get();
    if (!agent) return;
    // Releases an agent halted by an earlier capture attempt or by a patrol without a waypoint.
    if (agent->stopped()) agent->SetStopped(false);
    // The same destination again would only plan the same path again.
    if (!agent->hasDestination() || agent->destination() != target) agent->GoTo(target);
    // Set even when the destination is unchanged, since switching between patrol and chase changes
    // the speed.
    agent->speed = speed;
}

void Enemy::ChasePlayer() {
    ShapeShifter* target = PlayerTarget.get();
    if (!target) return;
    target->isBeingChased = true;
    if (VisionCone && VisionCone->activeFlag()) VisionCone->SetActive(false);

    Vector3 own = transform().position();
    Vector3 to = target->transform().position();
    // The height difference is left out so the guard turns about the vertical axis and does not
    // tilt towards a higher or lower player.
    Quaternion wanted = Quaternion::LookRotation(Vector3(to.x - own.x, 0, to.z - own.z), Vector3::up());
    // The blend factor grows with the frame's length and is capped at a full turn: a step of 0.05
    // gives 0.4, a step of 0.2 gives 1.6 and is cut to 1.
    transform().SetRotation(
        Quaternion::Slerp(transform().rotation(), wanted, std::min(Time::stepTime() * 8, 1.0f)));

    if (Vector3::Distance(to, own) < minDistance) {
        // After a successful capture no further countdowns start, but the guard still halts beside
        // the player.
        if (!capturedPlayer) StartRoutine(CapturePlayer());
        if (navMeshAgent) navMeshAgent->SetStopped(true);
        return;
    }
    WalkTo(to, ChaseSpeed);
    if (m_Animator) m_Animator->SetFloat(MoveValue, 1);
}

float Enemy::DistanceTo(const ShapeShifter& target) const {
    return Vector3::Distance(target.transform().position(), transform().position());
}

void Enemy::SetSliderShown(bool shown) {
    if (!CaptureSlider) return;
    SceneObject& sceneObj = CaptureSlider->sceneObject();
    // Acts only on a change, because several countdowns and the unfollow path may ask for the same
    // state.
    if (sceneObj.activeFlag() != shown) sceneObj.SetActive(shown);
}

// All countdowns of a guard turn the slider the same way within a frame, after the guard's own turn
// in its frame step: once a frame is enough.
void Enemy::TurnSliderDown(Image& slider) {
    std::int64_t frame = Time::frameCount();
    if (frame == sliderTurnedFrame_) return;
    sliderTurnedFrame_ = frame;
    slider.transform().SetRotation(kFacingDown);
}

// Started on every frame the player is close, so one guard may run many at once; each pass is a handful of
// float operations and no allocation.
Routine Enemy::CapturePlayer() {
    // Each run keeps its own countdown, while the slider and capturedPlayer are shared between
    // runs.
    float countdown = WaitBeforeCapture;
    SetSliderShown(true);
    if (CaptureSlider) CaptureSlider->SetFillAmount(0);
    while (countdown > 0) {
        countdown -= Time::stepTime();
        if (Image* slider = CaptureSlider.get()) {
            // Fills from 0 to 1: with a wait of 2 and 1.5 left, the slider gets (2 - 1.5) / 2 =
            // 0.25. A wait of zero never enters the loop, so it is never the divisor.
            slider->SetFillAmount((WaitBeforeCapture - countdown) / WaitBeforeCapture);
            TurnSliderDown(*slider);
        }
        ShapeShifter* target = PlayerTarget.get();
        // Any of these ends the attempt: the guard died, the target was dropped or stepped beyond
        // minDistance, or another run already made the capture.
        if (IsDead || !target || DistanceTo(*target) > minDistance || capturedPlayer) {
            SetSliderShown(false);
            co_return;
        }
        co_await NextFrame{};
    }
    // Tested again because a frame has passed since the last check in the loop, and the guard may
    // have died or lost its target in it.
    if (!IsDead && PlayerTarget) PlayerTarget->Capture([this] { playLockAnimation(); });
    SetSliderShown(false);
    Vexmo::SoundManager::SoundManager::PlaySound(Vexmo::SoundManager::SoundType::CoughtSound, 1);
}

// Passed to Capture as its callback. Setting capturedPlayer makes the remaining countdowns quit at
// their next check and keeps ChasePlayer from starting more.
void Enemy::playLockAnimation() {
    if (m_Animator) m_Animator->Play("Closing", 0, 0.25f);
    capturedPlayer = true;
    // The capturing guard must not hear its own capture: it keeps its target.
    ShapeShifter::OnPlayerCaptured.Unsubscribe(this, &Enemy::OnPlayerCaptured);
}

// Reached when another guard made the capture, as the capturing one has unsubscribed.
void Enemy::OnPlayerCaptured() {
    UnfollowPlayer();
}

void Enemy::onPlayerReachedFinalDoor() {
    UnfollowPlayer();
}

// Returns the guard to patrol. The chased flag is cleared while the pointer is still there, and
// the agent is released because a close chase may have halted it.
void Enemy::UnfollowPlayer() {
    if (PlayerTarget) PlayerTarget->isBeingChased = false;
    PlayerTarget = nullptr;
    if (navMeshAgent) navMeshAgent->SetStopped(false);
    SetSliderShown(false);
}

void Enemy::FindPlayerAutomatically() {
    // An existing target is kept. The search ignores distance and disguise, so the player is found
    // wherever they are; with the alarm off, the next frame step drops a target that is too far
    // away.
    if (!PlayerTarget) PlayerTarget = FindFirst<ShapeShifter>();
}

// Tested for as long as the player stays in the zone, not just on entry, so one who walks in
// disguised is noticed on dropping the disguise.
void Enemy::OnZoneStay(Collider& other) {
    SceneObject& sceneObj = other.sceneObject();
    if (sceneObj.layer() != eLayers::Player) return;
    auto* player = sceneObj.GetComponent<ShapeShifter>();
    if (player && !player->isShapeShifted && !player->IsCaptured) PlayerTarget = player;
}

void Enemy::OnDamageTaken(int, std::optional<Vector3>) {
    if (IsDead) return;
    if (m_Animator) m_Animator->Play("Hit Reaction", 1, 0.15f);
    // A hit gives the attacker away even outside the guard's zone.
    FindPlayerAutomatically();
}

void Enemy::OnHealthOver() {
    if (IsDead) return;
    // Set first: it makes later calls return early, halts the frame step and ends running capture
    // countdowns.
    IsDead = true;
    // Disabling the agent keeps the body from walking on, and the colliders switched off below no
    // longer take part in contacts.
    if (navMeshAgent) navMeshAgent->SetEnabled(false);
    if (m_Animator) m_Animator->Play("Fall back Death", 0, 0.25f);
    if (PlayerTarget) PlayerTarget->isBeingChased = false;
    if (auto* capsule = GetComponent<CapsuleCollider>()) capsule->SetEnabled(false);
    if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
}

void Enemy::VisitFields(FieldVisitor& v) {
    // Visits the inherited health fields first, so they are handled along with the guard's own.
    Health::VisitFields(v);
    v.Field("Waypoints", Waypoints);
    v.Field("minDistance", minDistance);
    v.Field("maxChasingDistance", maxChasingDistance);
    v.Field("navMeshAgent", navMeshAgent);
    v.Field("m_Animator", m_Animator);
    v.Field("PatrollingSpeed", PatrollingSpeed);
    v.Field("ChaseSpeed", ChaseSpeed);
    v.Field("WaitBeforeCapture", WaitBeforeCapture);
    v.Field("VisionCone", VisionCone);
    v.Field("CaptureSlider", CaptureSlider);
}

void Enemy::VisitState(engine::FieldVisitor& v) {
    v.Field("currentWaypoint", currentWaypoint);
    v.Field("PlayerTarget", PlayerTarget);
}
