#include "app/runner/Registration.h"
#include "engine/core/CoreTypes.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioMixerGroup.h"
#include "engine/media/MediaTypes.h"
#include "engine/media/VideoClip.h"
#include "engine/navigation/NavigationTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene_io/AssetLoaders.h"
#include "engine/services/ServicesTypes.h"
#include "game/GameTypes.h"
#include "game/progress/PlayerConfig.h"

namespace app {

namespace {

// An asset kept in a file of its own under the assets folder: <root>/<folder>/<name><ext>.
template <class T, class F>
void RegisterFileAsset(const char* typeName, const std::string& folder, const std::string& ext, F load) {
    engine::AssetLoaders::Register(
        typeid(T), typeName,
        [folder, ext, load](const std::string& root, const std::string& name, std::string& error) {
            std::string path = root + "/" + folder + "/" + name + ext;
            std::shared_ptr<engine::Asset> asset = load(path);
            if (!asset) error = "cannot load " + path;
            return asset;
        });
}

void RegisterAssets() {
    RegisterFileAsset<engine::AudioClip>("AudioClip", "sounds", ".wav", engine::LoadAudioClip);
    RegisterFileAsset<engine::AudioMixerGroup>("AudioMixerGroup", "mixers", ".json",
                                               engine::LoadAudioMixerGroup);
    RegisterFileAsset<engine::VideoClip>("VideoClip", "videos", ".json", engine::LoadVideoClip);
    engine::AssetLoaders::RegisterData<PlayerConfig>("PlayerConfig", "configs");
}

} // namespace

void RegisterAllTypes() {
    engine::RegisterCoreTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterNavigationTypes();
    engine::RegisterMediaTypes();
    engine::RegisterServicesTypes();
    RegisterGameTypes();
    RegisterAssets();
}

} // namespace app
