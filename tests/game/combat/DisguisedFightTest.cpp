#include "CombatRig.h"
#include "game/combat/FaceEnemy.h"
#include "game/combat/MeleeWeapon.h"

namespace {

using namespace rig;
using combat::SetField;
using combat::Target;

// A prop carrying a weapon with its own animator fights for the disguised character, while the
// character's own weapon rests until the disguise is over.
class DisguisedFightTest : public PlayerRig {
protected:
    DisguisedFightTest() {
        zone = world.CreateObject("Zone");
        zone->SetLayer(10);
        zoneCollider = zone->AddComponent<BoxCollider>();
        zoneCollider->isTrigger = true;
    }
    MeleeWeapon* Weapon(SceneObject* on, int damage, bool handHeld) {
        auto* w = on->AddComponent<MeleeWeapon>();
        SetField(*w, "attackDamage", damage);
        SetField(*w, "IsHandHeldWeapon", handHeld);
        return w;
    }
    SceneObject* zone;
    BoxCollider* zoneCollider;
};

TEST_F(DisguisedFightTest, ThePropsWeaponFightsDuringTheDisguiseAndTheSwordAfterIt) {
    SceneObject* hand = world.CreateObject("Hand", player);
    hand->transform().SetLocalPosition({0, 0.5f, 0});
    Weapon(hand, 1, true);

    CloneableObject* prop = Prop("Turret", {3, 0, 3});
    SceneObject* gun = world.CreateObject("Gun", &prop->sceneObject());
    gun->transform().SetLocalPosition({0, 0.5f, 0});
    MeleeWeapon* propWeapon = Weapon(gun, 7, false);
    SetField(*propWeapon, "m_AnimatorOnWeapon", combat::WeaponAnimatorOn(gun));
    auto* finder = gun->AddComponent<FaceEnemy>();
    propWeapon->SetEnabled(false); // waits for the copy
    finder->SetEnabled(false);
    world.Step();

    shifter->OnZoneStay(*zoneCollider);
    Tap(&prop->sceneObject());
    ASSERT_TRUE(shifter->isShapeShifted);
    Target* guard = nullptr;
    {
        SceneObject* sceneObj = world.CreateObject("Guard");
        sceneObj->SetLayer(eLayers::Enemy);
        sceneObj->transform().SetPosition({0, 0.5f, 2.5f});
        sceneObj->AddComponent<BoxCollider>();
        guard = sceneObj->AddComponent<Target>();
        guard->MaxHealth = 100;
    }
    world.StepSeconds(0.9f);
    EXPECT_EQ(guard->hits, std::vector<int>{7});
    EXPECT_FALSE(propWeapon->enabled()); // the prop itself stays unarmed

    world.StepSeconds(1.5f); // the disguise is over: the copy and its weapon are gone
    ASSERT_FALSE(shifter->isShapeShifted);
    EXPECT_EQ(guard->hits, (std::vector<int>{7, 1}));
}

} // namespace
