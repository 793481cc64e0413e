#include "game/audio/Register.h"

#include "game/audio/PlaySoundComponent.h"
#include "game/audio/SoundManager.h"

void RegisterAudioTypes() {
    using namespace Vexmo::SoundManager;
    auto& types = engine::TypeRegistry::instance();
    // Early, so that the manager is the instance before other behaviours of the scene play sounds.
    types.Add<SoundManager>("SoundManager")
        .Order(-100)
        .Method("Resize", static_cast<void (SoundManager::*)()>(&SoundManager::Resize));
    types.Add<PlaySoundComponent>("PlaySoundComponent").Method("PlaySound", &PlaySoundComponent::PlaySound);
}
