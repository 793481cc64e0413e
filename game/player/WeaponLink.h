#pragma once

// What the character's code needs of the combat classes that come with the weapons.
// Weapon (with MeleeWeapon and ProjectileWeapon) and FaceEnemy are behaviours that also
// implement these, so the character finds them among its own and a prop copy's components.

// A weapon in the character's hand or on a prop.
class IWeapon {
public:
    enum class Pose { None, Melee, Throwing, Gun };
    virtual ~IWeapon() = default;
    // The attack pose of the weapon's exact class: Melee for MeleeWeapon, Gun or Throwing for
    // ProjectileWeapon by its IsGun flag, None for any other class (the pose is then kept).
    virtual Pose AttackPose() const = 0;
};

// Turns its object toward the nearest guard; switched on when a prop carrying it is copied.
class IFaceEnemy {
public:
    virtual ~IFaceEnemy() = default;
};
