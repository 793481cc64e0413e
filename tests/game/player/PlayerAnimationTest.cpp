/*
 * Checks the link between the player's animator and the game: the movement value, the strike
 * events and the weapon trail. The character's own strikes and those of a weapon model are
 * separate static events, and Strikes counts each. The last test runs the whole path, from the
 * attack button through the trigger and the clip's timed events to the listeners.
 */
#include "PlayerRig.h"

#include "engine/media/TrailRenderer.h"
#include "game/flow/EventManager.h"
#include "game/player/AnimationEvents.h"

namespace {

using namespace rig;

// Listens while it is in scope. The events are static, so the destructor has to remove the same
// object and method pairs, or a later raise would call into a dead object.
struct Strikes {
    int character = 0, weapon = 0;
    void Character() { ++character; }
    void Weapon() { ++weapon; }
    Strikes() {
        PlayerAnimationController::SubscribeOnAttackAnimationEventTriggered(this, &Strikes::Character);
        AnimationEvents::SubscribeOnAttackEventTriggered(this, &Strikes::Weapon);
    }
    ~Strikes() {
        PlayerAnimationController::UnsubscribeOnAttackAnimationEventTriggered(this, &Strikes::Character);
        AnimationEvents::UnsubscribeOnAttackEventTriggered(this, &Strikes::Weapon);
    }
};

class PlayerAnimationTest : public PlayerRig {};

TEST_F(PlayerAnimationTest, MoveValueFollowsTheStickAndHoldsAtZeroWhileItIsHidden) {
    world.Step();
    EXPECT_FLOAT_EQ(animator->GetFloat("MoveValue"), 0);
    // The value is the length of the push: (0.6, 0.8) gives 1, and the next push gives 0.3. After
    // StopMovement it is 0, although that push is still set.
    Push(0.6f, 0.8f);
    world.Step();
    EXPECT_NEAR(animator->GetFloat("MoveValue"), 1, 1e-5f);
    Push(0.3f, 0);
    world.Step();
    EXPECT_NEAR(animator->GetFloat("MoveValue"), 0.3f, 1e-5f);
    controller->StopMovement();
    world.Step();
    EXPECT_FLOAT_EQ(animator->GetFloat("MoveValue"), 0);
}

TEST_F(PlayerAnimationTest, StrikeEventsReachOnlyTheirOwnListeners) {
    world.Step();
    animation->animEventAttack(); // nobody listening: nothing happens
    Strikes strikes;
    animation->animEventAttack();
    EXPECT_EQ(strikes.character, 1);
    EXPECT_EQ(strikes.weapon, 0);
    auto* weaponModel = world.CreateObject("Turret")->AddComponent<AnimationEvents>();
    weaponModel->AttackEventTrigger();
    EXPECT_EQ(strikes.weapon, 1);
    EXPECT_EQ(strikes.character, 1);
}

TEST_F(PlayerAnimationTest, TheTrailIsOffAtStartAndFollowsTheClipsEvents) {
    world.Step();
    animation->EmmitWeaponTrail(); // no trail: nothing happens
    animation->StopWeaponTrail();

    auto* trail = world.CreateObject("Blade")->AddComponent<TrailRenderer>();
    auto* model = world.CreateObject("Model2", player);
    auto* second = model->AddComponent<PlayerAnimationController>();
    // Assigned before the Step in which the second controller starts, because that start is what
    // switches the trail off.
    second->m_TrailRenderer = trail;
    world.Step();
    EXPECT_FALSE(trail->emitting);
    second->EmmitWeaponTrail();
    EXPECT_TRUE(trail->emitting);
    second->StopWeaponTrail();
    EXPECT_FALSE(trail->emitting);
}

TEST_F(PlayerAnimationTest, TheAttackClipStrikesAndSwitchesTheTrail) {
    auto* trail = world.CreateObject("Blade", player)->AddComponent<TrailRenderer>();
    animation->m_TrailRenderer = trail;
    world.Step();
    EXPECT_EQ(State(), "Idle");
    Strikes strikes;
    EventManager::OnAttackButtonClicked.Raise(); // sets the trigger; the animator takes it
    world.Step();
    EXPECT_EQ(State(), "Attack");
    std::string trailSeen;
    // The clip lasts 0.5 s, or 25 frames of 0.02 s. The trail goes on at 0.1 s, the strike falls
    // at 0.2 s and the trail goes off at 0.3 s, so 30 frames see each event once and the return to
    // Idle.
    for (int i = 0; i < 30; ++i) { // past the clip's end
        world.Step();
        trailSeen += trail->emitting ? 'T' : '.';
    }
    EXPECT_EQ(strikes.character, 1);
    EXPECT_NE(trailSeen.find('T'), std::string::npos);
    EXPECT_EQ(trailSeen.back(), '.');
    EXPECT_EQ(State(), "Idle");
}

} // namespace
