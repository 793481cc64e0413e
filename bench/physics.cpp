/*
 * Times one physics step of a crowd of moving spheres among trigger boxes, and a batch of 1,000
 * box casts through such a crowd. Both benchmarks build a Scene, whose constructor lays out the
 * floor, zones and walkers on a grid and runs ten frames before any timing starts. Each walker's
 * Pacer sets its velocity in the fixed step, so the crowd keeps moving in the step benchmark,
 * while the casts meet a world that is not stepped.
 */
#include "engine/physics/Physics.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace engine;

namespace {

// Steers back and forth along x by velocity, as the game's characters do.
class Pacer : public Behaviour {
public:
    float limit = 10;
    float speed = 3;
    void OnFixedStep() override {
        auto* rb = GetComponent<Rigidbody>();
        const float x = transform().position().x;
        // The sign is set, not flipped, so a body still past the limit on the next step keeps
        // heading back.
        if (x > limit) speed = -std::fabs(speed);
        if (x < -limit) speed = std::fabs(speed);
        // The vertical speed is passed through, so this steering does not cancel a fall.
        rb->SetVelocity({speed, rb->velocity().y, speed * 0.5f});
    }
};

// n bodies walking on a floor among n static triggers, spread so the density stays the same.
struct Scene {
    explicit Scene(int n) {
        world.SetFrameLength(0.02f);
        // Sixteen square metres per body: n = 100 gives a side of 40 and, below, 10 per row with a
        // gap of 4.
        const float side = 4 * std::sqrt(static_cast<float>(n));
        SceneObject* floor = world.CreateObject("floor");
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {side + 10, 1, side + 10};
        const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        const float gap = side / perRow;
        for (int i = 0; i < n; ++i) {
            const int row = i / perRow, column = i % perRow;
            const float x = -side / 2 + (column + 0.5f) * gap;
            const float z = -side / 2 + (row + 0.5f) * gap;
            SceneObject* zone = world.CreateObject("zone");
            zone->SetLayer(Layers::NameToLayer("TransformationZone"));
            // The zone stands half a gap beside its walker: with a gap of 4 it spans x + 1.25 to x
            // + 2.75, so the sphere of radius 0.4 starts outside it.
            zone->transform().SetPosition({x + gap / 2, 1, z});
            auto* t = zone->AddComponent<BoxCollider>();
            t->isTrigger = true;
            t->size = {1.5f, 2, 1.5f};

            SceneObject* body = world.CreateObject("walker");
            body->SetLayer(Layers::NameToLayer("Enemy"));
            body->transform().SetPosition({x, 0.5f, z});
            body->AddComponent<SphereCollider>()->radius = 0.4f;
            body->AddComponent<Rigidbody>();
            auto* p = body->AddComponent<Pacer>();
            p->limit = side / 2;
            p->speed = (i % 2 ? 3.0f : -3.0f);
        }
        world.StepFrames(10);
    }
    World world;
};

void BM_FixedStep(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state)
        scene.world.Step(); // one frame = one physics step
    state.SetLabel("bodies and triggers: " + std::to_string(state.range(0)));
}
BENCHMARK(BM_FixedStep)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_BoxCasts(benchmark::State& state) {
    Scene scene(1000);
    const std::uint32_t enemies = Layers::GetMask({"Enemy"});
    const float side = 4 * std::sqrt(1000.0f);
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            // The remainder scatters the origins the same way in every run: i = 20 gives 146.2 -
            // 126.49 = 19.71, so x is about -43.54.
            const float x = -side / 2 + std::fmod(i * 7.31f, side);
            const float z = -side / 2 + std::fmod(i * 3.17f, side);
            RayHit hit;
            hits += Physics::BoxCast({x, 0.5f, z}, {0.3f, 0.3f, 0.3f}, {0, 0, 1}, hit, 5, enemies) ? 1 : 0;
        }
    }
    // Using the sum keeps the compiler from dropping the casts.
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_BoxCasts)->Unit(benchmark::kMicrosecond);

} // namespace
