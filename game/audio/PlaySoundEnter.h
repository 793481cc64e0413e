#pragma once

#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Fields.h"
#include "game/audio/SoundType.h"

namespace Vexmo::SoundManager {

// On an animator state: plays its sound when the state is entered.
class PlaySoundEnter : public engine::StateMachineBehaviour {
public:
    SoundType sound = SoundType::AlarmSound;
    float volume = 1; // 0 to 1

    void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override;
    void VisitFields(engine::FieldVisitor& v) override {
        v.Field("sound", sound);
        v.Field("volume", volume);
    }
};

} // namespace Vexmo::SoundManager
