/*
 * Turns the scenes of a build list into navigation mesh files, one scene at a time. RunBake reads
 * its options, registers the types, loads the list, then points data files, analytics and
 * preferences at a temporary directory before the first scene loads. Each scene gets its own
 * world, and WriteBakedMesh turns that world's geometry into a file. A scene that fails sets the
 * exit status but does not stop the ones after it.
 */
#include "app/bake/Bake.h"
#include "app/runner/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMesh.h"
#include "engine/scene_io/BuildList.h"
#include "engine/services/Analytics.h"
#include "engine/storage/DataFiles.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/Preferences.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

namespace app {

namespace {

const char* BakeUsage() {
    return "usage: decoy bake [--build-list FILE]\n"
           "  writes each scene's navigation mesh beside it (scenes/Level.json -> scenes/Level.navmesh)\n";
}

// The scenes run their start-up code while they load: keep what they write out of the player's data.
struct ScratchData {
    std::filesystem::path dir;
    ScratchData() {
        // mkdtemp writes the chosen name over the X's, so the template has to be a writable array.
        // On failure it returns null and dir stays empty, which RunBake checks.
        char tmpl[] = "/tmp/decoy-bake-XXXXXX";
        if (const char* made = mkdtemp(tmpl)) dir = made;
    }
    ~ScratchData() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};

// Builds the loaded scene's mesh anew from the scene, never from the baked file it read, and writes
// it beside the scene file; Failed sets error.
enum class Baked { Written, NothingToWalkOn, Failed };
Baked WriteBakedMesh(engine::World& world, std::string& error) {
    engine::NavMesh& mesh = world.system<engine::NavMesh>();
    if (!mesh.Build(engine::NavMesh::Source::Scene)) return Baked::NothingToWalkOn;
    return mesh.SaveBaked(engine::NavMesh::BakedPath(world.activeScene().path()), error) ? Baked::Written
                                                                                         : Baked::Failed;
}

} // namespace

int RunBake(const std::vector<std::string>& args) {
    std::string buildPath = DECOY_ASSETS_DIR "/build.json";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::cout << BakeUsage();
            return 0;
        }
        // Without a value after it the option falls through to the error below, so a trailing
        // --build-list exits with 2.
        if (args[i] == "--build-list" && i + 1 < args.size()) {
            buildPath = args[++i];
            continue;
        }
        std::cerr << "decoy bake: unknown or incomplete option '" << args[i] << "'\n" << BakeUsage();
        return 2;
    }
    RegisterAllTypes();
    std::string error;
    auto build = engine::BuildList::Load(buildPath, error);
    if (!build) {
        std::cerr << "decoy bake: " << error << '\n';
        return 1;
    }
    // Declared outside the loop so that the directory outlasts every world and store that uses it;
    // its destructor removes it on each return below.
    ScratchData scratch;
    if (scratch.dir.empty()) {
        std::cerr << "decoy bake: cannot make a scratch data directory\n";
        return 1;
    }
    engine::DataFiles::SetDirectory(scratch.dir.string());
    engine::analytics::Analytics::Configure(scratch.dir.string());
    engine::Log::SetStderr(false);
    int status = 0;
    for (int i = 0; i < static_cast<int>(build->scenes.size()); ++i) {
        const std::string& scene = build->scenes[static_cast<std::size_t>(i)];
        // Seeding anew for each scene keeps its start-up code from depending on how many random
        // numbers earlier scenes drew.
        engine::Random::Seed(1);
        engine::World world;
        engine::PreferenceStore store((scratch.dir / "prefs.json").string());
        store.AttachTo(world);
        engine::Preferences::Bind(&store);
        build->Install(world);
        if (!world.LoadSceneNow(i)) {
            std::cerr << "decoy bake: " << scene << ": the scene does not load\n";
            status = 1;
        } else {
            const std::string& path = world.activeScene().path();
            switch (WriteBakedMesh(world, error)) {
            case Baked::Written:
                std::cout << "baked " << engine::NavMesh::BakedPath(path) << '\n';
                break;
            case Baked::NothingToWalkOn:
                std::cout << path << ": nothing to walk on, no navigation mesh\n";
                break;
            case Baked::Failed:
                std::cerr << "decoy bake: " << error << '\n';
                status = 1;
                break;
            }
        }
        // The binding is a pointer to this pass's store, so it is cleared before the store goes
        // out of scope.
        engine::Preferences::Bind(nullptr);
    }
    return status;
}

} // namespace app
