#pragma once

#include "engine/core/Engine.h"
#include "game/audio/SoundType.h"

namespace Vexmo::SoundManager {

// Plays one sound on request: after a weapon's attack, or bound to a callback in the scene.
class PlaySoundComponent : public engine::Behaviour {
public:
    SoundType sound = SoundType::AlarmSound;
    float volume = 1; // 0 to 1

    void PlaySound();

    void VisitFields(engine::FieldVisitor& v) override {
        v.Field("sound", sound);
        v.Field("volume", volume);
    }
};

} // namespace Vexmo::SoundManager
