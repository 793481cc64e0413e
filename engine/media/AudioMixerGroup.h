#pragma once

#include "engine/core/Asset.h"

#include <memory>
#include <string>

namespace engine {

// A bus that sounds play through; its volume scales every sound routed to it, also while playing.
class AudioMixerGroup : public Asset {
public:
    AudioMixerGroup() = default;
    explicit AudioMixerGroup(std::string groupName, float groupVolume = 1) : volume(groupVolume) {
        name = std::move(groupName);
    }
    float volume = 1; // 0 to 1
};

// Reads a group from a JSON file such as {"volume": 0.8}; named after the file's stem.
// On failure returns null after an error line naming the file and the key.
std::shared_ptr<AudioMixerGroup> LoadAudioMixerGroup(const std::string& path);

} // namespace engine
