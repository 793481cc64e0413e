/*
 * Plays sounds from a table indexed by SoundType and keeps that table in step with the
 * enumeration. The static PlaySound forwards to the current instance, whose Play logs an error and
 * gives up when the entry, its clips or the audio source is missing.
 */
#include "game/audio/SoundManager.h"

#include "engine/media/AudioSource.h"

#include <map>
#include <string>

namespace Vexmo::SoundManager {

namespace {

std::string NameOf(SoundType sound) {
    auto i = static_cast<std::size_t>(sound);
    const auto& names = engine::EnumNames<SoundType>::names;
    // A value beyond the known names is shown as its number, so the error messages can still
    // identify it.
    return i < std::size(names) ? std::string(names[i]) : std::to_string(static_cast<int>(sound));
}

} // namespace

void SoundManager::OnCreate() {
    // The first manager keeps the role; a second one created beside it does not replace it.
    if (!instance) instance = this;
    audioSource = GetComponent<engine::AudioSource>();
}

void SoundManager::PlaySound(SoundType sound, float volume) {
    if (!instance) {
        engine::Log::Error("SoundManager: no sound manager in the scene; " + NameOf(sound) + " not played");
        return;
    }
    instance->Play(sound, volume);
}

void SoundManager::Play(SoundType sound, float volume) {
    // The unsigned cast turns a negative value into a huge index, which the size check then
    // rejects.
    auto index = static_cast<std::size_t>(sound);
    if (index >= soundList.size()) {
        engine::Log::Error("SoundManager: the sound table has no entry for " + NameOf(sound));
        return;
    }
    const SoundList& entry = soundList[index];
    if (entry.sounds.empty()) {
        engine::Log::Error("SoundManager: the entry for " + NameOf(sound) + " has no clips");
        return;
    }
    if (!audioSource) {
        engine::Log::Error("SoundManager: no audio source on " + sceneObject().name() + "; " + NameOf(sound) +
                           " not played");
        return;
    }
    int pick = engine::Random::Range(0, static_cast<int>(entry.sounds.size()));
    audioSource->outputAudioMixerGroup = entry.mixer;
    // The two volumes multiply: an entry at 0.5 asked for at 0.5 plays at 0.25.
    audioSource->PlayOnce(entry.sounds[static_cast<std::size_t>(pick)].shared(), entry.volume * volume);
}

void SoundManager::Resize() {
    Resize(engine::EnumNames<SoundType>::names);
}

void SoundManager::Resize(std::span<const std::string_view> names) {
    bool lengthChanged = soundList.size() != names.size();
    std::map<std::string, std::vector<engine::AssetRef<engine::AudioClip>>, std::less<>> clipsByName;
    // Clips are saved by name before the resize cuts entries off and the loop renames them. If the
    // second of three names is removed, the third's clips move from index 2 to 1. With an
    // unchanged length clips stay at their index, so a renamed value keeps its own.
    if (lengthChanged)
        for (const SoundList& entry : soundList)
            if (!entry.sounds.empty()) clipsByName[entry.name] = entry.sounds;
    soundList.resize(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        SoundList& entry = soundList[i];
        entry.name = std::string(names[i]);
        // New entries start at 0 and would be silent; a stored 0 becomes 1 as well.
        if (entry.volume == 0) entry.volume = 1;
        if (lengthChanged) {
            auto it = clipsByName.find(names[i]);
            entry.sounds = it != clipsByName.end() ? it->second : decltype(entry.sounds){};
        }
    }
}

} // namespace Vexmo::SoundManager
