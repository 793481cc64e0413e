// Frames and start-up of large levels: many guards, many static props, bullets in flight, and
// the shipped level's load.
#include "app/runner/Registration.h"
#include "engine/core/Engine.h"
#include "engine/navigation/NavMesh.h"
#include "engine/scene_io/BuildList.h"
#include "engine/scene_io/SceneFile.h"
#include "engine/storage/DataFiles.h"
#include "support/CrowdLevel.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace engine;
namespace fs = std::filesystem;

namespace {

void Quiet() {
    Log::SetStderr(false);
    app::RegisterAllTypes();
}

// One frame of a settled level; args: guards, props, bullets, floor side in metres.
void BM_LevelFrame(benchmark::State& state) {
    Quiet();
    support::CrowdLevelSize size;
    size.guards = static_cast<int>(state.range(0));
    size.props = static_cast<int>(state.range(1));
    size.bullets = static_cast<int>(state.range(2));
    size.floor = static_cast<float>(state.range(3));
    support::CrowdLevel level(size);
    level.world.StepFrames(30);
    for (auto _ : state)
        level.world.Step();
    int walking = 0;
    for (Enemy* e : level.world.FindAll<Enemy>())
        walking += e->navMeshAgent && e->navMeshAgent->isOnNavMesh() ? 1 : 0;
    state.counters["guards_walking"] = walking;
}
// The big level, then a bare floor (the floor grows with the crowd so the density stays the
// same), then a few guards among many props that never move (5,000, and 50,000 as far apart),
// then 3,000 guards on a bare floor. The crowd's work is shared out
// among threads, so the time is the wall clock's and the CPU column is the whole process's.
BENCHMARK(BM_LevelFrame)
    ->Args({1000, 5000, 200, 160})
    ->Args({100, 0, 0, 44})
    ->Args({256, 0, 0, 68})
    ->Args({1000, 0, 0, 130})
    ->Args({10, 5000, 0, 160})
    ->Args({10, 50000, 0, 506})
    ->Args({3000, 0, 0, 225})
    ->ArgNames({"guards", "props", "bullets", "floor"})
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The first frame after a thousand guards were made: their starts and first steps.
void BM_FirstFrame(benchmark::State& state) {
    Quiet();
    support::CrowdLevelSize size;
    size.guards = static_cast<int>(state.range(0));
    size.props = 0;
    size.bullets = 0;
    size.floor = 130;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<support::CrowdLevel>(size);
        state.ResumeTiming();
        level->world.Step();
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstFrame)
    ->Arg(1000)
    ->Iterations(5)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// Loading the shipped level scene and its baked navigation mesh.
void BM_LoadLevelScene(benchmark::State& state) {
    Quiet();
    const std::string dir = (fs::temp_directory_path() / "decoy-bench-load").string();
    fs::create_directories(dir);
    DataFiles::SetDirectory(dir);
    std::string error;
    auto build = BuildList::Load(DECOY_SOURCE_DIR "/assets/build.json", error);
    if (!build) {
        state.SkipWithError(error.c_str());
        return;
    }
    World world;
    build->Install(world);
    // The level's agents wait in inactive levels, so the load itself does not ask for the mesh;
    // the first level that starts does. Count it here, as the load a player waits for.
    for (auto _ : state) {
        if (!world.LoadSceneNow(1)) state.SkipWithError("the level scene did not load");
        if (!world.system<NavMesh>().built()) world.system<NavMesh>().Build();
    }
    state.counters["baked"] = world.system<NavMesh>().usedBaked() ? 1 : 0;
    fs::remove_all(dir);
}
BENCHMARK(BM_LoadLevelScene)->Unit(benchmark::kMillisecond);

// Loading a scene that is one 200 x 200 m floor with one agent: built (0) or baked (1).
void BM_LoadLargeFloor(benchmark::State& state) {
    Quiet();
    const fs::path dir = fs::temp_directory_path() / "decoy-bench-floor";
    fs::create_directories(dir);
    const std::string path = (dir / "Floor.json").string();
    std::ofstream(path, std::ios::trunc) << R"({"name": "Floor", "objects": [
        {"name": "Floor", "transform": {"position": [0, -0.1, 0]},
         "components": [{"type": "BoxCollider", "size": [200, 0.2, 200], "walkable": true}]},
        {"name": "Guard", "components": [{"type": "NavigationAgent"}]}]})";
    fs::remove(NavMesh::BakedPath(path));
    World world;
    world.SetSceneLoader(
        [&](World& w, Scene& scene, int) {
            std::string error;
            return LoadSceneFile(w, scene, path, DECOY_SOURCE_DIR "/assets", error);
        },
        1);
    if (state.range(0) == 1) {
        std::string error;
        if (!world.LoadSceneNow(0) || !world.system<NavMesh>().SaveBaked(NavMesh::BakedPath(path), error)) {
            state.SkipWithError("the floor could not be baked");
            return;
        }
    }
    for (auto _ : state)
        if (!world.LoadSceneNow(0)) state.SkipWithError("the floor scene did not load");
    state.counters["baked"] = world.system<NavMesh>().usedBaked() ? 1 : 0;
    fs::remove_all(dir);
}
BENCHMARK(BM_LoadLargeFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
