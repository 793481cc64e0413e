/*
 * Plays the state's own sound through the sound manager.
 */
#include "game/audio/StateSound.h"

#include "game/audio/SoundManager.h"

namespace Vexmo::SoundManager {

void StateSound::Play() const {
    SoundManager::PlaySound(sound, volume);
}

} // namespace Vexmo::SoundManager
