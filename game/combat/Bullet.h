#pragma once

#include "engine/core/Engine.h"
#include "engine/physics/Rigidbody.h"

// A pooled bullet or thrown projectile: flies with the velocity it is given, damages the guard
// it hits and goes back to the pool on any collision or when its lifetime is up.
class Bullet : public engine::Behaviour {
public:
    float m_LifeTime = 3;

    // Force is the velocity to fly with.
    void AddForce(engine::Vector3 Force, int _damageValue);
    void ReturnObjectToPool(Bullet* bullet);
    void SetRefs();

    int damageValue() const { return m_DamageValue; }

    void OnContact(const engine::Collision& collision) override;
    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnCreate() override;

private:
    engine::Routine BulletLifeTimeCoroutine();

    engine::Ref<engine::Rigidbody> m_Rigidbody;
    int m_DamageValue = 0;
    // Made once: every flight reuses it, so a flight allocates nothing.
    engine::WaitSeconds waitTime;
};
