#pragma once

#include "engine/core/Engine.h"
#include "game/combat/Bullet.h"

#include <vector>

// The scene's store of reusable bullets and thrown projectiles. Each list is filled in a batch
// on its first request and grows by one when everything in it is in flight; objects go back by
// being switched off, so no shot creates or destroys anything once the lists are big enough.
class PoolManager : public engine::Behaviour {
public:
    static inline engine::Ref<PoolManager> instance;
    // The most objects one list is filled with at once.
    static constexpr int kMaxPoolSize = 10000;
    // The scene's pool: the stored one while it exists, else the first in the scene, else a new
    // one on an object of its own (without templates: it can hand out nothing).
    static PoolManager* Instance();

    engine::Ref<Bullet> BulletPrefab;
    int InitialBulletCount = 0;
    std::vector<engine::Ref<Bullet>> BulletsPool;
    engine::Ref<Bullet> ProjectilesPrefab;
    int InitialProjectilesCount = 0;
    std::vector<engine::Ref<Bullet>> ProjectilesPool;

    // A bullet in flight state at the given place; null (after an error line) without a template.
    Bullet* GetBullet(const engine::Vector3& position, const engine::Quaternion& rotation);
    Bullet* GetProjectile(const engine::Vector3& position, const engine::Quaternion& rotation);
    void ReturnBulletToPool(Bullet* bullet);
    void ReturnProjectileToPool(Bullet* Projectile);
    void CreateBulletPool();
    void CreateProjectilesPool();
    void ClearBulletPool();
    void ClearProjectilePool();

    void VisitFields(engine::FieldVisitor& v) override;

protected:
    void OnCreate() override;

private:
    using List = std::vector<engine::Ref<Bullet>>;
    Bullet* Take(List& list, const engine::Ref<Bullet>& prefab, int initialCount, const char* what,
                 const engine::Vector3& position, const engine::Quaternion& rotation);
    void Fill(List& list, const engine::Ref<Bullet>& prefab, int initialCount, const char* what);
    Bullet* MakeOne(List& list, const engine::Ref<Bullet>& prefab, const char* what);
    static void Clear(List& list);
};
