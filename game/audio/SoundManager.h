#pragma once

#include "engine/core/Engine.h"
#include "engine/media/AudioSource.h"
#include "game/audio/SoundList.h"
#include "game/audio/SoundType.h"

#include <span>
#include <string_view>
#include <vector>

namespace Vexmo::SoundManager {

// Plays every sound effect of the scene through one audio source, by type.
class SoundManager : public engine::Behaviour {
public:
    static inline engine::Ref<SoundManager> instance;

    // A random clip of the type's entry, once, through the entry's mixer group, at the entry's
    // volume times volume, over whatever already plays.
    static void PlaySound(SoundType sound, float volume);

    // Lines the table up with SoundType: clip lists follow their names when values were added
    // or removed; every entry gets the name of its index.
    void Resize();
    // The same against any list of names (the enumeration's, or another in tools and tests).
    void Resize(std::span<const std::string_view> names);

    std::vector<SoundList>& soundTable() { return soundList; }

    void VisitFields(engine::FieldVisitor& v) override { v.Field("soundList", soundList); }

protected:
    void OnCreate() override;

private:
    void Play(SoundType sound, float volume);

    std::vector<SoundList> soundList;
    engine::Ref<engine::AudioSource> audioSource;
};

} // namespace Vexmo::SoundManager
