#pragma once

#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/media/AudioBackend.h"

#include <map>
#include <memory>

namespace engine {

class AudioSource;
class RecordingAudioBackend;
class World;

// Starts and tracks the world's voices. Starts with the recording backend; the desktop player
// calls OpenDevice() to hear them. Each play is written to the trace as "sound".
class AudioSystem final : public System {
public:
    explicit AudioSystem(World& world);
    ~AudioSystem() override;

    // Switches to SDL2_mixer. Without a usable device, logs one error and keeps recording.
    bool OpenDevice();
    const AudioBackend& backend() const { return *backend_; }
    // The recording backend when it is the one in use, else null.
    RecordingAudioBackend* recorder();

    // 0 when nothing could start (no clip). The source, if given, scales the voice by its volume.
    VoiceId Play(PlayRequest request, AudioSource* source = nullptr);
    void Stop(VoiceId id);
    bool IsPlaying(VoiceId id) const { return voices_.count(id) != 0; }
    std::size_t playingCount() const { return voices_.size(); }

    // Ends voices that finished and follows volume changes of sources and groups.
    void FrameStep(World& world, float dt) override;

private:
    struct Voice {
        PlayRequest request;
        Ref<AudioSource> source;
        bool fromSource = false;
        float applied = 1;
    };
    float VolumeOf(const Voice& v) const;

    World& world_;
    std::unique_ptr<AudioBackend> backend_;
    std::map<VoiceId, Voice> voices_;
    VoiceId nextId_ = 1;
    std::vector<VoiceId> ended_;
};

} // namespace engine
