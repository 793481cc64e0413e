#pragma once

#include "game/audio/StateSound.h"

namespace Vexmo::SoundManager {

// On an animator state: plays its sound when the state is entered.
class PlaySoundEnter : public StateSound {
public:
    void OnEnterState(engine::Animator&, const engine::AnimatorStateInfo&, int) override { Play(); }
};

} // namespace Vexmo::SoundManager
