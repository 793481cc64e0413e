#include "app/runner/Runner.h"
#include "app/runner/InputScript.h"
#include "app/runner/Registration.h"
#include "app/runner/TraceWriter.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/scene_io/BuildList.h"
#include "engine/services/Analytics.h"
#include "engine/services/MobileAds.h"
#include "engine/storage/DataDirectoryLock.h"
#include "engine/storage/DataFiles.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/PreferenceStore.h"

#include <fstream>
#include <iostream>
#include <memory>

namespace app {

using engine::Log;

namespace {

// Destroys every object, so behaviours get their deactivation (and may write preferences)
// before the store's last save.
void TearDown(engine::World& world) {
    std::vector<engine::Ref<engine::GameObject>> roots;
    world.ForEachObject(true, [&](engine::GameObject& go) {
        if (!go.parent()) roots.emplace_back(&go);
        return true;
    });
    for (auto& r : roots)
        world.DestroyImmediate(r.get());
}

} // namespace

int RunHeadless(const RunOptions& options) {
    RegisterAllTypes();

    std::string error;
    const std::string dataDir =
        options.dataDir.empty() ? engine::DataFiles::DefaultDirectory() : options.dataDir;
    if (!engine::DataFiles::EnsureDirectory(dataDir, error)) {
        Log::Error("data directory: " + error);
        return 1;
    }
    // Before anything reads or writes there: a second game on the directory stops here.
    engine::DataDirectoryLock lock;
    if (!lock.Acquire(dataDir, error)) {
        Log::Error("data directory: " + error);
        return 1;
    }
    engine::DataFiles::SetDirectory(dataDir);
    const std::string buildPath =
        options.buildList.empty() ? DECOY_ASSETS_DIR "/build.json" : options.buildList;
    auto build = engine::BuildList::Load(buildPath, error);
    if (!build) {
        Log::Error(error);
        return 1;
    }
    engine::analytics::Analytics::Configure(dataDir);
    // The ads settings (identifiers, keyword, simulated fill) sit beside the build list.
    const std::string adsPath = build->root + "/ads.json";
    if (engine::DataFiles::Exists(adsPath)) {
        auto ads = engine::ads::LoadAdSettings(adsPath);
        if (!ads) return 1;
        engine::ads::MobileAds::Configure(*ads);
    }
    InputScript input;
    if (!options.input.empty() && !input.Load(options.input, error)) {
        Log::Error(error);
        return 1;
    }
    std::ofstream traceFile;
    std::ostream* traceOut = nullptr;
    if (options.trace == "-") {
        traceOut = &std::cout;
    } else if (!options.trace.empty()) {
        traceFile.open(options.trace, std::ios::binary | std::ios::trunc);
        if (!traceFile) {
            Log::Error("cannot write the trace file '" + options.trace + "'");
            return 1;
        }
        traceOut = &traceFile;
    }

    engine::Random::Seed(options.seed);
    engine::World world;
    world.SetFrameTime(options.dt);
    std::unique_ptr<TraceWriter> trace;
    if (traceOut) trace = std::make_unique<TraceWriter>(world, *traceOut);
    engine::PreferenceStore store(dataDir + "/prefs.json");
    store.Load();
    store.AttachTo(world);
    engine::PlayerPrefs::Bind(&store);

    if (trace)
        input.onInspect = [&trace](nlohmann::ordered_json fields) {
            trace->WriteJson("inspect", std::move(fields));
        };
    world.system<ScriptedInput>().script = &input;
    build->Install(world);
    bool ok = world.LoadSceneNow(options.scene);
    if (ok) {
        const int frames = options.FrameCount();
        for (int i = 0; i < frames; ++i)
            world.Step();
    }
    TearDown(world);
    if (!store.SaveIfChanged("exit")) ok = false;
    if (trace) trace->DumpPreferences(store);
    engine::PlayerPrefs::Bind(nullptr);
    return ok && input.failures() == 0 ? 0 : 1;
}

int RunMain(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = ParseOptions(args, error);
    if (!options) {
        std::cerr << "decoy: " << error << '\n' << Usage();
        return 2;
    }
    if (options->help) {
        std::cout << Usage();
        return 0;
    }
    if (!options->headless) {
        std::cerr << "decoy: the desktop player is not built yet; running the shipped scenes headless "
                     "(see docs/headless.md)\n";
        if (options->trace.empty()) options->trace.assign(1, '-');
    }
    return RunHeadless(*options);
}

} // namespace app
