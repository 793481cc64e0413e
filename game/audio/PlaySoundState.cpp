/*
 * Passes an animator state's entry or exit on to the sound manager, with the sound and volume set
 * on that state.
 */
#include "game/audio/PlaySoundEnter.h"
#include "game/audio/PlaySoundExit.h"
#include "game/audio/SoundManager.h"

namespace Vexmo::SoundManager {

void PlaySoundEnter::OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    SoundManager::PlaySound(sound, volume);
}

void PlaySoundExit::OnStateExit(engine::Animator&, const engine::AnimatorStateInfo&, int) {
    SoundManager::PlaySound(sound, volume);
}

} // namespace Vexmo::SoundManager
