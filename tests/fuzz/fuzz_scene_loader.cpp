// Any text as a scene file: the loader reports an error or builds a scene that runs a frame.
#include "engine/core/CoreTypes.h"
#include "engine/scene_io/SceneFile.h"
#include "support/Probe.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine;
    static const bool once = [] {
        RegisterCoreTypes();
        probe::RegisterProbeTypes();
        Log::SetStderr(false);
        return true;
    }();
    (void)once;
    probe::Probe::copies = 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    World world;
    world.SetSceneLoader(
        [&](World& w, Scene& s, int) {
            return LoadSceneText(w, s, text, "fuzz.json", DECOY_SOURCE_DIR "/tests/support/scenes", error);
        },
        1);
    if (world.LoadSceneNow(0)) {
        world.Step();
    } else if (error.empty() || !world.activeScene().roots().empty()) {
        __builtin_trap(); // a failure says why and leaves nothing behind
    }
    return 0;
}
