#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioMixerGroup.h"

#include <string>
#include <vector>

namespace Vexmo::SoundManager {

// One entry of the sound table: the variants of one sound and how they are played.
struct SoundList {
    std::string name; // the SoundType name; kept in step by SoundManager::Resize
    float volume = 0; // 0 to 1
    engine::AssetRef<engine::AudioMixerGroup> mixer;
    std::vector<engine::AssetRef<engine::AudioClip>> sounds;

    void VisitFields(engine::FieldVisitor& v) {
        v.Field("name", name);
        v.Field("volume", volume);
        v.Field("mixer", mixer);
        v.Field("sounds", sounds);
    }
};

} // namespace Vexmo::SoundManager
