/*
 * Fills the engine's registries with the component types of each module and the loaders for the
 * asset types. RegisterAllTypes runs the modules' own functions first and RegisterAssets last.
 * Each loader gets the assets root and a name, builds a path from them and returns the asset, or
 * null with an error text. RunHeadless calls this before it loads the build list or a scene.
 */
#include "app/runner/Registration.h"
#include "engine/animation/AnimationTypes.h"
#include "engine/animation/AnimatorJson.h"
#include "engine/core/CoreTypes.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioMixerGroup.h"
#include "engine/media/MediaTypes.h"
#include "engine/media/VideoClip.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene_io/AssetLoaders.h"
#include "engine/services/ServicesTypes.h"
#include "engine/storage/DataFiles.h"
#include "engine/ui/UiTypes.h"
#include "game/GameTypes.h"
#include "game/progress/PlayerConfig.h"

namespace app {

namespace {

// An asset kept in a file of its own under the assets folder: <root>/<folder>/<name><ext>.
template <class T, class F>
void RegisterFileAsset(const char* typeName, const std::string& folder, const std::string& ext, F load) {
    // The lambda copies folder, ext and load, because it is called after this function has
    // returned and its reference parameters are gone. With the root "assets", the AudioClip
    // "click" is read from assets/sounds/click.wav.
    engine::AssetLoaders::Register(
        typeid(T), typeName,
        [folder, ext, load](const std::string& root, const std::string& name, std::string& error) {
            std::string path = root + "/" + folder + "/" + name + ext;
            std::shared_ptr<engine::Asset> asset = load(path);
            // The load functions report failure only by a null result, so the message is made here
            // from the path.
            if (!asset) error = "cannot load " + path;
            return asset;
        });
}

// Clips and controllers are JSON files under animations/; a controller names its clips.
std::shared_ptr<engine::Asset> LoadAnimationJson(const std::string& root, const std::string& name,
                                                 bool controller, std::string& error) {
    const std::string path = root + "/animations/" + name + ".json";
    auto j = engine::DataFiles::ReadJson(path);
    if (!j) {
        error = "cannot read " + path;
        return nullptr;
    }
    // The JSON converters report bad data by throwing; the catch turns that into the null and
    // error text that a loader returns.
    try {
        if (!controller) return engine::AnimationClipFromJson(*j, name);
        // Calls the enclosing function again with controller set to false, so the nesting stops at
        // one level. Each call reads the clip's file, with no cache at this point.
        auto resolve = [&root](std::string_view clip) {
            std::string clipError;
            auto asset = LoadAnimationJson(root, std::string(clip), false, clipError);
            // Caught by the controller's own handler below, so the final message holds the
            // controller's path followed by the clip's error.
            if (!asset) throw engine::AnimationDataError(clipError);
            // The static cast is valid because a call with controller set to false returns nothing
            // but an AnimationClip.
            return std::static_pointer_cast<engine::AnimationClip>(asset);
        };
        return engine::AnimatorControllerFromJson(*j, engine::ClipResolver(resolve), name);
    } catch (const std::exception& e) {
        error = path + ": " + e.what();
        return nullptr;
    }
}

void RegisterAssets() {
    engine::AssetLoaders::Register(typeid(engine::AnimationClip), "AnimationClip",
                                   [](const std::string& root, const std::string& name, std::string& error) {
                                       return LoadAnimationJson(root, name, false, error);
                                   });
    engine::AssetLoaders::Register(typeid(engine::AnimatorController), "AnimatorController",
                                   [](const std::string& root, const std::string& name, std::string& error) {
                                       return LoadAnimationJson(root, name, true, error);
                                   });
    RegisterFileAsset<engine::AudioClip>("AudioClip", "sounds", ".wav", engine::LoadAudioClip);
    RegisterFileAsset<engine::AudioMixerGroup>("AudioMixerGroup", "mixers", ".json",
                                               engine::LoadAudioMixerGroup);
    RegisterFileAsset<engine::VideoClip>("VideoClip", "videos", ".json", engine::LoadVideoClip);
    engine::AssetLoaders::RegisterData<PlayerConfig>("PlayerConfig", "data");
}

} // namespace

void RegisterAllTypes() {
    engine::RegisterCoreTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterNavigationTypes();
    engine::RegisterAnimationTypes();
    engine::RegisterUiTypes();
    engine::RegisterMediaTypes();
    engine::RegisterServicesTypes();
    RegisterGameTypes();
    RegisterAssets();
}

} // namespace app
