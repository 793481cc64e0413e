#include "game/audio/Register.h"

#include "engine/animation/StateBehaviour.h"
#include "game/audio/PlaySoundComponent.h"
#include "game/audio/PlaySoundEnter.h"
#include "game/audio/PlaySoundExit.h"
#include "game/audio/SoundManager.h"

void RegisterAudioTypes() {
    using namespace Vexmo::SoundManager;
    auto& types = engine::TypeRegistry::instance();
    // Early, so that the manager is the instance before other behaviours of the scene play sounds.
    types.Add<SoundManager>("SoundManager")
        .Order(-100)
        .Method("Resize", static_cast<void (SoundManager::*)()>(&SoundManager::Resize));
    types.Add<PlaySoundComponent>("PlaySoundComponent").Method("PlaySound", &PlaySoundComponent::PlaySound);
    // These sit on animator states, not on scene objects.
    engine::StateBehaviourRegistry::instance().Add<PlaySoundEnter>("PlaySoundEnter");
    engine::StateBehaviourRegistry::instance().Add<PlaySoundExit>("PlaySoundExit");
}
