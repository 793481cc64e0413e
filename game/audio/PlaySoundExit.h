#pragma once

#include "game/audio/StateSound.h"

namespace Vexmo::SoundManager {

// On an animator state: plays its sound when the state is left.
class PlaySoundExit : public StateSound {
public:
    void OnExitState(engine::Animator&, const engine::AnimatorStateInfo&, int) override { Play(); }
};

} // namespace Vexmo::SoundManager
