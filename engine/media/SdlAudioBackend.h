#pragma once

#include "engine/media/AudioBackend.h"

#include <map>
#include <memory>

struct Mix_Chunk;

namespace engine {

// Sounds through SDL2_mixer. The mixer has no group volume: each voice gets a channel of its
// own whose volume includes its group's, and a full mixer replaces the oldest sound of the
// same group first. Looped sounds (the alarm) have reserved channels so one-shots never take them.
class SdlAudioBackend final : public AudioBackend {
public:
    static constexpr int kChannels = 16;
    static constexpr int kLoopChannels = 2;

    // Null (and error set) when the audio device does not open.
    static std::unique_ptr<SdlAudioBackend> Open(std::string& error);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    const char* name() const override { return "sdl2_mixer"; }
    bool Start(VoiceId id, const PlayRequest& request, float volume, double now) override;
    void Stop(VoiceId id) override;
    void SetVolume(VoiceId id, float volume) override;
    void Collect(double now, std::vector<VoiceId>& ended) override;

    // The channel a voice plays on, or -1.
    int channelOf(VoiceId id) const;

private:
    SdlAudioBackend() = default;
    struct Channel {
        VoiceId voice = 0;
        std::uint64_t order = 0; // when it started, for replacing the oldest
        const AudioMixerGroup* group = nullptr;
    };
    struct Chunk {
        std::shared_ptr<AudioClip> clip; // keeps the key alive
        Mix_Chunk* chunk = nullptr;
        unsigned char* buffer = nullptr;
    };
    Mix_Chunk* ChunkFor(const std::shared_ptr<AudioClip>& clip);
    int PickChannel(const PlayRequest& request) const;

    Channel channels_[kChannels];
    std::map<const AudioClip*, Chunk> chunks_;
    std::uint64_t order_ = 0;
    std::vector<VoiceId> replaced_; // cut off by a newer sound; reported at the next Collect
};

} // namespace engine
