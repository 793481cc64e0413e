/*
 * Hands the component's own sound and volume to the sound manager.
 */
#include "game/audio/PlaySoundComponent.h"

#include "game/audio/SoundManager.h"

namespace Vexmo::SoundManager {

void PlaySoundComponent::PlaySound() {
    SoundManager::PlaySound(sound, volume);
}

} // namespace Vexmo::SoundManager
