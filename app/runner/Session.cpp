#include "app/runner/Session.h"
#include "app/runner/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene_io/BuildList.h"
#include "engine/services/Analytics.h"
#include "engine/services/MobileAds.h"
#include "engine/services/ServicesSystem.h"
#include "engine/storage/DataFiles.h"
#include "engine/storage/Preferences.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <iterator>

namespace app {

using engine::Log;

namespace {

// Destroys every object, so behaviours get their deactivation (and may write preferences)
// before the store's last save.
void TearDown(engine::World& world) {
    struct Root {
        engine::Ref<engine::SceneObject> object;
        const engine::Scene* scene;
    };
    std::vector<Root> roots;
    world.ForEachObject(true, [&](engine::SceneObject& sceneObj) {
        if (!sceneObj.parent())
            roots.push_back({engine::Ref<engine::SceneObject>(&sceneObj), sceneObj.scene()});
        return true;
    });
    // The scene's objects before those kept across scene loads, each last first as a scene change
    // destroys them.
    for (auto from = roots.begin(); from != roots.end();) {
        auto to = std::find_if(from, roots.end(), [&](const Root& r) { return r.scene != from->scene; });
        for (auto r = std::make_reverse_iterator(to); r != std::make_reverse_iterator(from); ++r)
            world.DestroyAtOnce(r->object.get());
        from = to;
    }
}

} // namespace

bool Session::Open(const RunOptions& options) {
    RegisterAllTypes();

    std::string error;
    dataDir_ = options.dataDir.empty() ? engine::DataFiles::DefaultDirectory() : options.dataDir;
    if (!engine::DataFiles::EnsureDirectory(dataDir_, error)) {
        Log::Error("data directory: " + error);
        return false;
    }
    // Before anything reads or writes there: a second game on the directory stops here.
    if (!lock_.Acquire(dataDir_, error)) {
        Log::Error("data directory: " + error);
        return false;
    }
    engine::DataFiles::SetDirectory(dataDir_);
    engine::DataFiles::SetReadOnly(lock_.readOnly());
    const std::string buildPath =
        options.buildList.empty() ? DECOY_ASSETS_DIR "/build.json" : options.buildList;
    auto build = engine::BuildList::Load(buildPath, error);
    if (!build) {
        Log::Error(error);
        return false;
    }
    assetRoot_ = build->root;
    // Events are kept in the data directory; one that cannot be written keeps none.
    engine::analytics::Analytics::Configure(lock_.readOnly() ? std::string() : dataDir_);
    // The ads settings (identifiers, keyword, simulated fill) sit beside the build list.
    const std::string adsPath = build->root + "/ads.json";
    if (engine::DataFiles::Exists(adsPath)) {
        auto ads = engine::ads::LoadAdSettings(adsPath);
        if (!ads) return false;
        engine::ads::MobileAds::Configure(*ads);
    }
    if (!options.input.empty() && !input_.Load(options.input, error)) {
        Log::Error(error);
        return false;
    }
    std::ostream* traceOut = nullptr;
    tracePath_ = options.trace;
    if (options.trace == "-") {
        traceOut = &std::cout;
    } else if (!options.trace.empty()) {
        traceFile_.open(options.trace, std::ios::binary | std::ios::trunc);
        if (!traceFile_) {
            Log::Error("cannot write the trace file '" + options.trace + "'");
            return false;
        }
        traceOut = &traceFile_;
    }

    engine::Random::Seed(options.seed);
    world_ = std::make_unique<engine::World>();
    world_->SetFrameLength(options.dt);
    if (traceOut) trace_ = std::make_unique<TraceWriter>(*world_, *traceOut);
    // Said once the trace is open, so a bug report's trace says it too.
    if (lock_.readOnly())
        Log::Error("data directory: '" + dataDir_ + "' cannot be written; playing without saving progress");
    store_ = std::make_unique<engine::PreferenceStore>(dataDir_ + "/prefs.json");
    store_->SetReadOnly(lock_.readOnly());
    store_->Load();
    store_->AttachTo(*world_);
    engine::Preferences::Bind(store_.get());
    open_ = true;

    if (trace_)
        input_.onInspect = [this](nlohmann::ordered_json fields) {
            trace_->WriteJson("inspect", std::move(fields));
        };
    world_->system<ScriptedInput>().script = &input_;
    world_->system<engine::ServicesSystem>().pauseUnderFullScreenAds = options.pauseUnderAds;
    build->Install(*world_);
    return world_->LoadSceneNow(options.scene);
}

int Session::Close(bool ok) {
    if (!open_) {
        engine::DataFiles::SetReadOnly(false);
        return 1;
    }
    open_ = false;
    TearDown(*world_);
    // A directory that cannot be written was said at the start: its refused saves are no failure.
    if (!store_->SaveIfChanged("exit") && !store_->readOnly()) ok = false;
    if (trace_) trace_->DumpPreferences(*store_);
    // The trace is complete: nothing after this point is part of the run.
    std::string traceError = trace_ ? trace_->error() : "";
    trace_.reset();
    if (traceFile_.is_open()) {
        traceFile_.close();
        if (traceFile_.fail() && traceError.empty()) traceError = std::strerror(errno);
    } else if (tracePath_ == "-" && !std::cout.flush() && traceError.empty()) {
        traceError = std::strerror(errno);
    }
    // A run whose trace is not all there is no clean run: tests and bug reports read it.
    if (!traceError.empty()) {
        Log::Error("cannot write the trace " +
                   (tracePath_ == "-" ? std::string("to standard output") : "file '" + tracePath_ + "'") +
                   ": " + traceError);
        ok = false;
    }
    engine::Preferences::Bind(nullptr);
    engine::DataFiles::SetReadOnly(false);
    return ok && input_.failures() == 0 ? 0 : 1;
}

} // namespace app
