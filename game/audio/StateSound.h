#pragma once

#include "engine/animation/StateBehaviour.h"
#include "engine/core/Fields.h"
#include "game/audio/SoundType.h"

namespace Vexmo::SoundManager {

// A sound that an animator state plays as it is entered or left.
class StateSound : public engine::StateBehaviour {
public:
    SoundType sound = SoundType::AlarmSound;
    float volume = 1; // 0 to 1

    void VisitFields(engine::FieldVisitor& v) override {
        v.Field("sound", sound);
        v.Field("volume", volume);
    }

protected:
    void Play() const;
};

} // namespace Vexmo::SoundManager
