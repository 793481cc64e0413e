/*
 * Hands out bullets and projectiles from two lists that share the same private helpers. A request
 * goes through Take, which fills an empty list, reuses a switched-off object or makes one more.
 * Whether an object is active is the only record of its being in use, so returning it means no
 * more than switching it off.
 */
#include "game/combat/PoolManager.h"

#include <algorithm>
#include <string>

PoolManager* PoolManager::Instance() {
    if (instance) return instance.get();
    instance = engine::FindFirst<PoolManager>();
    if (!instance) instance = engine::CurrentWorld().CreateObject("PoolManager")->AddComponent<PoolManager>();
    return instance.get();
}

void PoolManager::OnCreate() {
    // The most recently created pool takes over as the shared one, replacing any stored before.
    instance = this;
}

Bullet* PoolManager::GetBullet(const engine::Vector3& position, const engine::Quaternion& rotation) {
    return Take(BulletsPool, BulletPrefab, InitialBulletCount, "BulletPrefab", position, rotation);
}

Bullet* PoolManager::GetProjectile(const engine::Vector3& position, const engine::Quaternion& rotation) {
    return Take(ProjectilesPool, ProjectilesPrefab, InitialProjectilesCount, "ProjectilesPrefab", position,
                rotation);
}

void PoolManager::ReturnBulletToPool(Bullet* bullet) {
    // The object stays in its list, where the next Take can find it.
    if (bullet) bullet->sceneObject().SetActive(false);
}

void PoolManager::ReturnProjectileToPool(Bullet* Projectile) {
    if (Projectile) Projectile->sceneObject().SetActive(false);
}

void PoolManager::CreateBulletPool() {
    // Appends a batch to whatever the list already holds; clear the list first to start afresh.
    Fill(BulletsPool, BulletPrefab, InitialBulletCount, "BulletPrefab");
}

void PoolManager::CreateProjectilesPool() {
    Fill(ProjectilesPool, ProjectilesPrefab, InitialProjectilesCount, "ProjectilesPrefab");
}

void PoolManager::ClearBulletPool() {
    Clear(BulletsPool);
}

void PoolManager::ClearProjectilePool() {
    Clear(ProjectilesPool);
}

Bullet* PoolManager::Take(List& list, const engine::Ref<Bullet>& prefab, int initialCount, const char* what,
                          const engine::Vector3& position, const engine::Quaternion& rotation) {
    Bullet* taken = nullptr;
    if (list.empty()) {
        Fill(list, prefab, initialCount, what);
        // An initial count of 0 fills nothing: hand out one made now.
        taken = list.empty() ? MakeOne(list, prefab, what) : list[0].get();
    } else {
        // Null entries are passed over, and the first switched-off object wins. With 20 objects
        // all in flight, the 21st request finds none and adds one.
        for (auto& b : list)
            if (b && !b->sceneObject().activeInScene()) {
                taken = b.get();
                break;
            }
        if (!taken) taken = MakeOne(list, prefab, what);
    }
    if (!taken) return nullptr;
    engine::Transform& t = taken->transform();
    // Placed before being switched on, so it becomes active at the new position, not where its
    // last flight ended.
    t.SetPosition(position);
    t.SetRotation(rotation);
    taken->sceneObject().SetActive(true);
    return taken;
}

void PoolManager::Fill(List& list, const engine::Ref<Bullet>& prefab, int initialCount, const char* what) {
    // A zero or negative count makes nothing. Stopping at the first failure logs a missing
    // template once per fill, not once per object.
    for (int i = 0; i < std::min(initialCount, kMaxPoolSize); ++i)
        if (!MakeOne(list, prefab, what)) return;
}

Bullet* PoolManager::MakeOne(List& list, const engine::Ref<Bullet>& prefab, const char* what) {
    if (!prefab) {
        engine::Log::Error(sceneObject().name() + ": PoolManager has no " + what);
        return nullptr;
    }
    engine::SceneObject* sceneObj = engine::Spawn(prefab->sceneObject(), &sceneObject());
    // Kept off so that Take counts it as free.
    sceneObj->SetActive(false);
    Bullet* made = sceneObj->GetComponent<Bullet>();
    list.emplace_back(made);
    return made;
}

void PoolManager::Clear(List& list) {
    // Destroys objects in flight too, so pointers handed out earlier must not be used afterwards.
    for (auto& b : list)
        if (b) engine::DestroyAtOnce(&b->sceneObject());
    list.clear();
}

void PoolManager::VisitFields(engine::FieldVisitor& v) {
    v.Field("BulletPrefab", BulletPrefab);
    v.Count("InitialBulletCount", InitialBulletCount, kMaxPoolSize);
    v.Field("BulletsPool", BulletsPool);
    v.Field("ProjectilesPrefab", ProjectilesPrefab);
    v.Count("InitialProjectilesCount", InitialProjectilesCount, kMaxPoolSize);
    v.Field("ProjectilesPool", ProjectilesPool);
}
