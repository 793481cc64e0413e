/*
 * Carries a shot from launch to return: AddForce stores the damage, sets the velocity and starts
 * the lifetime wait, and either a contact or the end of that wait sends the object back through
 * the pool. Damage is passed in at each launch because the same object is reused for later shots.
 */
#include "game/combat/Bullet.h"

#include "engine/physics/Collision.h"
#include "game/combat/Health.h"
#include "game/combat/PoolManager.h"
#include "game/flow/eLayers.h"

void Bullet::OnCreate() {
    waitTime = engine::WaitSeconds(m_LifeTime);
}

void Bullet::AddForce(engine::Vector3 Force, int _damageValue) {
    m_DamageValue = _damageValue;
    if (m_Rigidbody)
        m_Rigidbody->SetVelocity(Force);
    else
        engine::Log::Error(sceneObject().name() + ": Bullet has no m_Rigidbody");
    StartRoutine(BulletLifeTimeCoroutine());
}

engine::Routine Bullet::BulletLifeTimeCoroutine() {
    co_await waitTime;
    ReturnObjectToPool(this);
}

void Bullet::OnContact(const engine::Collision& collision) {
    engine::SceneObject* other = collision.sceneObject;
    // Contact with another layer, or with an enemy lacking Health, deals no damage but still ends
    // the flight.
    if (other && other->layer() == eLayers::Enemy)
        if (auto* health = other->GetComponent<Health>()) health->TakeDamage(m_DamageValue);
    ReturnObjectToPool(this);
}

void Bullet::ReturnObjectToPool(Bullet* bullet) {
    PoolManager::Instance()->ReturnBulletToPool(bullet);
}

void Bullet::SetRefs() {
    m_Rigidbody = GetComponent<engine::Rigidbody>();
}

void Bullet::VisitFields(engine::FieldVisitor& v) {
    v.Field("m_Rigidbody", m_Rigidbody);
    v.Field("m_LifeTime", m_LifeTime);
}
