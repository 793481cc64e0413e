/*
 * Checks when weapons attack, whom they hit and for how much, and which pose the character takes.
 * The fixture gives the player a hand-held sword and puts a guard out of range; the tests move the
 * guard, step the world and read the attack log, the attack mode and the guard's recorded hits.
 * Some call the strike or an animation event directly, to leave out timers and clips. A frame
 * lasts 0.02 s, and the attack delay is 5 s.
 */
#include "CombatRig.h"
#include "game/combat/MeleeWeapon.h"
#include "game/combat/ProjectileWeapon.h"

using namespace combat;

namespace {

class WeaponTest : public CombatRig {
protected:
    // A hand-held melee weapon on the character with its model hidden, and a guard far off.
    WeaponTest() {
        sword = Arm<MeleeWeapon>();
        model = world.CreateObject("Sword Model", &sword->sceneObject());
        model->SetActive(false);
        SetField(*sword, "WeaponObject", model);
        guard = Guard("Guard", kFar);
    }
    void Place(Vector3 at) { guard->transform().SetPosition(at); }

    static constexpr Vector3 kFar{0, 0.5f, 20};
    static constexpr Vector3 kNear{0, 0.5f, 3};
    MeleeWeapon* sword;
    SceneObject* model;
    Target* guard;
    AttackLog log;
};

TEST_F(WeaponTest, AttacksOnTheFrameAGuardComesInRangeAndAgainAfterTheDelay) {
    world.StepFrames(10);
    EXPECT_EQ(log.attacks, 0);
    EXPECT_FALSE(sword->inAttackMode());

    Place(kNear);
    world.Step();
    EXPECT_EQ(log.attacks, 1);
    EXPECT_TRUE(sword->inAttackMode());
    EXPECT_TRUE(animator->GetBool("meleeWeapon"));
    EXPECT_TRUE(model->activeFlag());
    EXPECT_EQ(State(animator), "Attack");

    world.StepFrames(245); // 4.9 s
    EXPECT_EQ(log.attacks, 1);
    // 245 and 10 frames make 5.1 s, just past the delay.
    world.StepFrames(10);
    EXPECT_EQ(log.attacks, 2);
}

TEST_F(WeaponTest, LeavingRangeKeepsTheRestOfTheDelayForTheNextGuard) {
    Place(kNear);
    world.Step();
    world.StepFrames(100); // 2 of the 5 seconds in range
    ASSERT_EQ(log.attacks, 1);

    Place(kFar);
    world.Step();
    EXPECT_FALSE(sword->inAttackMode());
    EXPECT_FALSE(animator->GetBool("meleeWeapon"));
    EXPECT_FALSE(model->activeFlag());
    // 5 s less the 2 s in range leaves 3 s. The tolerance of 0.01 is smaller than one frame, so
    // the frame on which the guard left must not count.
    EXPECT_NEAR(sword->timeToNextAttack(), 3, 0.01f);
    world.StepSeconds(10); // out of range the timer stands still
    EXPECT_NEAR(sword->timeToNextAttack(), 3, 0.01f);

    Place(kNear);
    world.Step();
    EXPECT_TRUE(sword->inAttackMode());
    EXPECT_EQ(log.attacks, 1);
    // With the Step above this makes 146 frames, 2.92 s of the remaining 3. The five frames after
    // it bring 3.02 s and with them the second attack.
    world.StepFrames(145); // 3 s of range time in all, less a frame
    EXPECT_EQ(log.attacks, 1);
    world.StepFrames(5);
    EXPECT_EQ(log.attacks, 2);
}

TEST_F(WeaponTest, DisguiseAndCaptureStopHandHeldWeaponsButPropWeaponsFightInDisguise) {
    // The fixture's sword would add its own attacks to the log, so only the weapon of each case is
    // active.
    sword->sceneObject().SetActive(false);
    Place(kNear);
    struct Case {
        bool handHeld, disguised, captured;
        int attacks;
    };
    // Capture stops both kinds of weapon, a disguise only the hand-held kind.
    for (Case c : {Case{true, false, false, 1}, Case{true, true, false, 0}, Case{true, false, true, 0},
                   Case{false, false, false, 1}, Case{false, true, false, 1}, Case{false, false, true, 0}}) {
        SCOPED_TRACE(::testing::Message() << "hand-held " << c.handHeld << " disguised " << c.disguised
                                          << " captured " << c.captured);
        Animator* own = nullptr;
        auto* w = Arm<MeleeWeapon>(player, "Case", [&](MeleeWeapon& w) {
            SetField(w, "IsHandHeldWeapon", c.handHeld);
            if (c.handHeld) return;
            own = WeaponAnimatorOn(&w.sceneObject());
            SetField(w, "m_AnimatorOnWeapon", own);
        });
        shifter->isShapeShifted = c.disguised;
        shifter->IsCaptured = c.captured;
        const int before = log.attacks;
        world.Step();
        EXPECT_EQ(log.attacks - before, c.attacks);
        // Only hand-held weapons pose the character; a prop plays its own animator.
        EXPECT_EQ(w->inAttackMode(), c.handHeld && c.attacks == 1);
        if (own) {
            EXPECT_EQ(State(own), c.attacks ? "Strike" : "Idle");
        }
        // The weapon may be destroyed while in attack mode, so the pose flag is lowered by hand
        // along with the shifter's states, and the next case starts from the same point.
        DestroyAtOnce(&w->sceneObject());
        shifter->isShapeShifted = shifter->IsCaptured = false;
        animator->SetBool("meleeWeapon", false);
    }
}

TEST_F(WeaponTest, AHandHeldWeaponInAttackModeStaysThereWhileTheCharacterIsDisguised) {
    Place(kNear);
    world.Step();
    ASSERT_TRUE(sword->inAttackMode());
    // The disguise begins before the guard leaves, so the sword does not react to the lost range.
    // One Step after the disguise ends is enough for it to leave attack mode.
    shifter->isShapeShifted = true;
    Place(kFar);
    world.StepSeconds(6);
    EXPECT_TRUE(sword->inAttackMode());
    EXPECT_TRUE(animator->GetBool("meleeWeapon"));
    EXPECT_TRUE(model->activeFlag());
    shifter->isShapeShifted = false;
    world.Step();
    EXPECT_FALSE(sword->inAttackMode());
}

TEST_F(WeaponTest, EachStrikeEventReachesEveryActiveWeaponOfItsKindOnly) {
    Place({0, 0.5f, 1.5f}); // inside every sphere below, whatever the weapons' timers
    auto* second = Arm<MeleeWeapon>(player, "Other hand");
    auto notHandHeld = [](MeleeWeapon& w) { SetField(w, "IsHandHeldWeapon", false); };
    auto* prop = Arm<MeleeWeapon>(player, "Prop", notHandHeld);
    auto* otherProp = Arm<MeleeWeapon>(player, "Other prop", notHandHeld);
    auto* stowed = Arm<MeleeWeapon>(player, "Stowed");
    // The damage shows who struck: 1 for a hand-held weapon, 10 and 100 for the props. The stowed
    // weapon also deals 1, so it would show up as a third 1 if it took part.
    for (MeleeWeapon* w : {sword, second, prop, otherProp, stowed})
        SetField(*w, "attackDamage", 1);
    SetField(*prop, "attackDamage", 10);
    SetField(*otherProp, "attackDamage", 100);
    stowed->sceneObject().SetActive(false);
    auto* events = world.CreateObject("Prop model")->AddComponent<AnimationEvents>();
    world.Step();
    // Drops hits that came with the Step, so that only those of the two events below are compared.
    guard->hits.clear();

    animation->animEventAttack();
    EXPECT_EQ(guard->hits, (std::vector<int>{1, 1}));
    guard->hits.clear();
    events->AttackEventTrigger();
    EXPECT_EQ(guard->hits, (std::vector<int>{10, 100}));
}

TEST_F(WeaponTest, DamageIsTheBaseTimesTheMultiplierRoundedHalfToEven) {
    Place({0, 0.5f, 1.5f});
    struct Case {
        float multiplier;
        int base, damage;
    };
    // The ties tell rounding rules apart: 7.5 gives 8, 4.5 gives 4, 2.5 gives 2 and 3.5 gives 4.
    // Rounding halves up would give 5 and 3 for the middle two, and cutting off the fraction would
    // give 7 for the first.
    for (Case c : {Case{1.5f, 5, 8}, Case{1.5f, 3, 4}, Case{1.25f, 2, 2}, Case{1.75f, 2, 4}, Case{1, 7, 7}}) {
        SCOPED_TRACE(::testing::Message() << c.multiplier << " x " << c.base);
        SetMultiplier(c.multiplier);
        SetField(*sword, "attackDamage", c.base);
        guard->hits.clear();
        sword->DoMeleeAttack();
        EXPECT_EQ(guard->hits, std::vector<int>{c.damage});
    }
}

TEST_F(WeaponTest, MeleeHitsEveryGuardColliderInTheSphereAndNothingElse) {
    SetField(*sword, "attackDamage", 3);
    // The guard's second collider also lies in the sphere: two hits.
    guard->transform().SetPosition({0.5f, 0.5f, 1});
    // The offset puts this collider at x = -0.5 while the guard's own stays at 0.5; each one in
    // the sphere brings a separate hit of 3.
    guard->sceneObject().AddComponent<SphereCollider>()->center = {-1, 0, 0};
    Target* onOtherLayer = Guard("Crate", {0, 0.5f, 1.5f});
    onOtherLayer->sceneObject().SetLayer(0);
    Guard("Far guard", {0, 0.5f, 4});
    SceneObject* withoutHealth = world.CreateObject("Statue");
    withoutHealth->SetLayer(eLayers::Enemy);
    withoutHealth->transform().SetPosition({0, 0.5f, 2});
    withoutHealth->AddComponent<BoxCollider>();
    // A guard part whose Health sits on its parent is not the guard's own collider.
    SceneObject* part = world.CreateObject("Shield", &onOtherLayer->sceneObject());
    // The part is on the Enemy layer and its parent has Health. The parent's empty list at the end
    // shows that a strike does not look upward for it.
    part->SetLayer(eLayers::Enemy);
    part->AddComponent<BoxCollider>();
    world.Step();
    guard->hits.clear();

    sword->DoMeleeAttack();
    EXPECT_EQ(guard->hits, (std::vector<int>{3, 3}));
    EXPECT_TRUE(onOtherLayer->hits.empty());
}

TEST_F(WeaponTest, AFightFromDetectionToTheGuardsDeath) {
    guard->MaxHealth = 12;
    bool dead = false;
    // A local class cannot use the test's own variables, so it carries a pointer to the flag.
    struct Death {
        bool* dead;
        void Over() { *dead = true; }
    } death{&dead};
    guard->OnHealthOverCalled.Subscribe(&death, &Death::Over);
    SetField(*sword, "attackDamage", 5);
    SetMultiplier(1.5f); // 8 a strike
    world.Step();
    Place({0, 0.5f, 1.5f});
    world.StepSeconds(1); // the first strike comes with the clip
    EXPECT_EQ(guard->hits, std::vector<int>{8});
    EXPECT_FALSE(dead);
    // The first strike left 12 - 8 = 4. The second follows after the delay and takes health to -4,
    // which ends it.
    world.StepSeconds(5);
    EXPECT_EQ(guard->hits, (std::vector<int>{8, 8}));
    EXPECT_TRUE(dead);
}

TEST_F(WeaponTest, AttackPoseFollowsTheWeaponsExactClass) {
    class Dagger : public MeleeWeapon {};
    // An active sword would be a second weapon on the character and could decide the pose in place
    // of the one under test.
    sword->sceneObject().SetActive(false);
    struct Case {
        int kind; // 0 melee, 1 gun, 2 throwing, 3 a kind of melee
        const char* flag;
    };
    // The Dagger is a MeleeWeapon by inheritance, yet it gets the same pose as a throwing weapon:
    // the melee pose goes to the exact class only.
    for (Case c : {Case{1, "Gun"}, Case{0, "meleeWeapon"}, Case{2, "ThrowWeapon"}, Case{3, "ThrowWeapon"}}) {
        SCOPED_TRACE(c.flag);
        SceneObject* hand = world.CreateObject("Case", player);
        if (c.kind == 0) hand->AddComponent<MeleeWeapon>();
        if (c.kind == 3) hand->AddComponent<Dagger>();
        if (c.kind == 1 || c.kind == 2)
            SetField(*hand->AddComponent<ProjectileWeapon>(), "isGun", c.kind == 1);
        shifter->EnterAttackMode();
        EXPECT_TRUE(animator->GetBool(c.flag));
        shifter->ExitAttackMode();
        EXPECT_FALSE(animator->GetBool(c.flag));
        DestroyAtOnce(hand);
    }
}

} // namespace
