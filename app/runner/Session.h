#pragma once

#include "app/runner/InputScript.h"
#include "app/runner/Options.h"
#include "app/runner/TraceWriter.h"
#include "engine/core/World.h"
#include "engine/storage/DataDirectoryLock.h"
#include "engine/storage/PreferenceStore.h"

#include <fstream>
#include <memory>
#include <string>

namespace app {

// One run of the game, windowed or not: the data directory, the build list, the ads settings,
// the input script, the trace, the preference store and the world with its first scene.
class Session {
public:
    // False (after logging why) when a file could not be used or the first scene did not load.
    bool Open(const RunOptions& options);
    // Destroys every object, saves the store and ends the trace; the exit status.
    int Close(bool ok);

    engine::World& world() { return *world_; }
    const engine::World& world() const { return *world_; }
    InputScript& input() { return input_; }
    engine::PreferenceStore& store() { return *store_; }
    const std::string& dataDir() const { return dataDir_; }
    // The folder the build list lives in: scenes name their files from there.
    const std::string& assetRoot() const { return assetRoot_; }

private:
    // Declared first so that it is released last, after the store's final save.
    engine::DataDirectoryLock lock_;
    std::string dataDir_, assetRoot_, tracePath_;
    std::ofstream traceFile_;
    InputScript input_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<TraceWriter> trace_;
    std::unique_ptr<engine::PreferenceStore> store_;
    bool open_ = false;
};

} // namespace app
