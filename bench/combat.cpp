#include "engine/core/CoreTypes.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/combat/Bullet.h"
#include "game/combat/Health.h"
#include "game/combat/PoolManager.h"
#include "game/combat/ProjectileWeapon.h"
#include "game/combat/Register.h"
#include "game/flow/GameManager.h"
#include "game/player/Register.h"
#include "game/player/ShapeShifter.h"

#include "support/FieldSetter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

// The replaced new/delete pair uses malloc and free, which the compiler cannot see when it
// inlines the benchmark registrations.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include "support/AllocationCounter.h"

using support::gAllocations;

namespace {
std::atomic<long> gBulletAllocations{0};
} // namespace

// Bullet allocates through its own hooks (malloc by default); count those too.
using btAllocFunc = void*(std::size_t);
using btFreeFunc = void(void*);
void btAlignedAllocSetCustom(btAllocFunc* allocFunc, btFreeFunc* freeFunc);

namespace {
void* CountedBulletAlloc(std::size_t n) {
    ++gBulletAllocations;
    return std::malloc(n);
}
const bool gBulletHooked = [] {
    btAlignedAllocSetCustom(&CountedBulletAlloc, &std::free);
    return true;
}();
} // namespace

using namespace engine;

namespace {

// Heap allocations (ours through operator new, Bullet's through its hooks) since construction,
// reported per benchmark iteration.
struct Allocations {
    long ours = gAllocations.load();
    long bullets = gBulletAllocations.load();
    void Report(benchmark::State& state, const std::string& per) const {
        const auto n = static_cast<double>(state.iterations());
        state.counters["allocs_per_" + per] = static_cast<double>(gAllocations.load() - ours) / n;
        state.counters["bullet_allocs_per_" + per] =
            static_cast<double>(gBulletAllocations.load() - bullets) / n;
    }
};

// Sets a scene field by name; a benchmark built wrong fails at once.
template <class T> void Set(Component& c, std::string_view field, T value) {
    if (!support::TrySetField(c, field, value)) std::abort();
}

// A character with a gun on an open floor, and a scene pool of `poolSize` bullets.
struct Range {
    explicit Range(int poolSize, float lifeTime = 3) {
        Log::SetStderr(false);
        RegisterCoreTypes();
        RegisterPhysicsTypes();
        RegisterPlayerTypes();
        RegisterCombatTypes();
        world.SetFrameLength(0.02f);
        config = std::make_shared<PlayerConfig>();
        config->PlayerData.weaponDamageMultiply = MinMaxValue(1, 2);
        {
            World::Build build(world);
            world.CreateObject("GameManager")->AddComponent<GameManager>()->playerConfig = config;
            SceneObject* floor = world.CreateObject("Floor");
            floor->transform().SetPosition({0, -0.5f, 0});
            floor->AddComponent<BoxCollider>()->size = {400, 1, 400};

            bullet = world.CreateTemplate("Bullet");
            bullet->AddComponent<SphereCollider>()->radius = 0.05f;
            bullet->AddComponent<Rigidbody>()->useGravity = false;
            auto* b = bullet->AddComponent<Bullet>();
            b->SetRefs();
            b->m_LifeTime = lifeTime;
            SceneObject* poolObject = world.CreateObject("Pool");
            pool = poolObject->AddComponent<PoolManager>();
            pool->BulletPrefab = b;
            pool->InitialBulletCount = poolSize;

            SceneObject* player = world.CreateObject("Player");
            player->AddComponent<ShapeShifter>();
            SceneObject* hand = world.CreateObject("Gun", player);
            hand->transform().SetLocalPosition({0, 1, 0});
            hand->SetActive(false);
            gun = hand->AddComponent<ProjectileWeapon>();
            Set(*gun, "isGun", true);
            Set(*gun, "ProjectileSpeed", 2.0f);
            Set(*gun, "attackDamage", 5);
            // The benchmarks fire by hand; the gun's own range test must not start attacks.
            Set(*gun, "attackRange", 0.01f);
            Set(*gun, "BoxRaySize", 0.01f);
            Set<Object*>(*gun, "shootingPoint", hand);
            hand->SetActive(true);
        }
        world.Step();
    }
    World world;
    std::shared_ptr<PlayerConfig> config;
    std::unique_ptr<SceneObject> bullet;
    PoolManager* pool;
    ProjectileWeapon* gun;
};

// One shot and the bullet's return, each followed by a frame (the physics picks up the
// bullet's body in the frame after the shot), with the pool already big enough.
void BM_Shot(benchmark::State& state) {
    Range range(16);
    auto shoot = [&] {
        range.gun->Attack();
        range.world.Step();
        Bullet* b = range.pool->BulletsPool[0].get();
        b->ReturnObjectToPool(b);
        range.world.Step();
    };
    for (int i = 0; i < 100; ++i)
        shoot();
    const Allocations allocations;
    for (auto _ : state)
        shoot();
    allocations.Report(state, "shot");
}
BENCHMARK(BM_Shot)->Unit(benchmark::kMicrosecond);

// A guard's damageable part that never dies.
class Dummy : public Health {
public:
    long hits = 0;

protected:
    void OnDamageTaken(int, std::optional<Vector3>) override {
        ++hits;
        CurrentHealth = MaxHealth;
    }
};

// One shot at a guard a metre ahead, the frames until the bullet has hit it and is back.
void BM_ShotThatHits(benchmark::State& state) {
    Range range(16);
    SceneObject* guard = range.world.CreateObject("Guard");
    guard->SetLayer(8);
    guard->transform().SetPosition({0, 1, 1.5f});
    guard->AddComponent<BoxCollider>();
    auto* dummy = guard->AddComponent<Dummy>();
    dummy->MaxHealth = 1000;
    long frames = 0;
    auto shoot = [&] {
        range.gun->Attack();
        Bullet* b = range.pool->BulletsPool[0].get();
        for (int i = 0; i < 100 && b->sceneObject().activeFlag(); ++i, ++frames)
            range.world.Step();
    };
    for (int i = 0; i < 100; ++i)
        shoot();
    frames = 0;
    const long hitsBefore = dummy->hits;
    const Allocations allocations;
    for (auto _ : state)
        shoot();
    allocations.Report(state, "shot");
    const auto n = static_cast<double>(state.iterations());
    state.counters["hits_per_shot"] = static_cast<double>(dummy->hits - hitsBefore) / n;
    state.counters["frames_per_shot"] = static_cast<double>(frames) / n;
}
BENCHMARK(BM_ShotThatHits)->Unit(benchmark::kMicrosecond);

// One frame with n bullets in flight (long lifetimes, open air), fired from a row of points so
// that they never meet.
void BM_FrameWithProjectilesInFlight(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Range range(n, 1e6f);
    Transform& muzzle = range.gun->transform();
    for (int i = 0; i < n; ++i) {
        const int row = i / 20; // rows of 20 shots
        muzzle.SetPosition({static_cast<float>(i % 20) - 10, 1 + static_cast<float>(row) * 0.5f, 0});
        range.gun->Attack();
    }
    range.world.StepFrames(5);
    const Allocations allocations;
    for (auto _ : state)
        range.world.Step();
    allocations.Report(state, "frame");
    int flying = 0;
    for (auto& b : range.pool->BulletsPool)
        flying += b->sceneObject().activeInScene() ? 1 : 0;
    state.counters["in_flight"] = flying;
}
BENCHMARK(BM_FrameWithProjectilesInFlight)->Arg(0)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
