#pragma once

#include "engine/media/AudioClip.h"
#include "engine/media/AudioMixerGroup.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

using VoiceId = std::uint64_t;

// One sound to start: what, through which group, how loud (before the group), looped or once.
struct PlayRequest {
    std::shared_ptr<AudioClip> clip;
    std::shared_ptr<AudioMixerGroup> group;
    float volume = 1;
    bool loop = false;
    bool oneShot = false;
    std::string source; // the playing object's name, for the trace
};

// Where voices actually sound. Volumes given here already include the group's.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    // False when the voice could not start.
    virtual bool Start(VoiceId id, const PlayRequest& request, float volume, double now) = 0;
    virtual void Stop(VoiceId id) = 0;
    virtual void SetVolume(VoiceId id, float volume) = 0;
    // Appends the voices that ended by themselves since the last call.
    virtual void Collect(double now, std::vector<VoiceId>& ended) = 0;
};

} // namespace engine
