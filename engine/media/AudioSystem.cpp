/*
 * Keeps the table of sounding voices between the sources that ask for sounds and the backend that
 * produces them. Play() works out a volume, starts the backend and records the voice; FrameStep()
 * then removes finished voices and passes on volume changes. Ids count up from 1 and are not
 * reused, so an old id cannot hit a newer voice.
 */
#include "engine/media/AudioSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/media/RecordingAudioBackend.h"
#include "engine/media/SdlAudioBackend.h"

#include <algorithm>
#include <string>

namespace engine {

AudioSystem::AudioSystem(World& world) : world_(world), backend_(std::make_unique<RecordingAudioBackend>()) {}

AudioSystem::~AudioSystem() = default;

bool AudioSystem::OpenDevice() {
    if (dynamic_cast<SdlAudioBackend*>(backend_.get())) return true;
    std::string error;
    auto sdl = SdlAudioBackend::Open(error);
    if (!sdl) {
        Log::Error("audio: no audio device (" + error + "); sounds are only recorded");
        return false;
    }
    // Playing voices are not carried over to the device: they stop on the old backend while it
    // still exists, and their ids then read as not playing.
    for (auto& [id, v] : voices_)
        backend_->Stop(id);
    voices_.clear();
    backend_ = std::move(sdl);
    return true;
}

RecordingAudioBackend* AudioSystem::recorder() {
    return dynamic_cast<RecordingAudioBackend*>(backend_.get());
}

float AudioSystem::VolumeOf(const Voice& v) const {
    float volume = v.request.volume;
    // fromSource separates a voice that never had a source from one whose source is gone; the
    // latter falls silent. With a request of 1, a source at 0.5 and a group at 0.4, the result is
    // 0.2.
    if (v.fromSource) volume *= v.source ? v.source->volume : 0.0f;
    if (v.request.group) volume *= v.request.group->volume;
    return std::clamp(volume, 0.0f, 1.0f);
}

VoiceId AudioSystem::Play(PlayRequest request, AudioSource* source) {
    if (!request.clip) return 0;
    Voice v{std::move(request), source, source != nullptr, 1};
    v.applied = VolumeOf(v);
    VoiceId id = nextId_++;
    // A failed start leaves no table entry and no trace line; its id is simply skipped.
    if (!backend_->Start(id, v.request, v.applied, world_.time())) return 0;
    if (Trace::enabled()) {
        const PlayRequest& r = v.request;
        Trace::Emit("sound", {{"clip", r.clip->name},
                              {"group", r.group ? r.group->name : std::string()},
                              {"volume", std::stod(text::FromFloat(v.applied))}, // 0.2, not 0.200000003
                              {"loop", r.loop},
                              {"oneShot", r.oneShot},
                              {"source", r.source}});
    }
    // Moved in last, because the trace above still reads the request.
    voices_.emplace(id, std::move(v));
    return id;
}

void AudioSystem::Stop(VoiceId id) {
    auto it = voices_.find(id);
    // Unknown or finished ids are ignored, so sources may pass stale ones.
    if (it == voices_.end()) return;
    backend_->Stop(id);
    if (Trace::enabled())
        Trace::Emit("sound_stop",
                    {{"clip", it->second.request.clip->name}, {"source", it->second.request.source}});
    voices_.erase(it);
}

void AudioSystem::FrameStep(World& world, float) {
    ended_.clear();
    backend_->Collect(world.time(), ended_);
    // Finished voices go first, so the loop below sends them no volume.
    for (VoiceId id : ended_)
        voices_.erase(id);
    for (auto& [id, v] : voices_) {
        float volume = VolumeOf(v);
        if (volume != v.applied) {
            v.applied = volume;
            backend_->SetVolume(id, volume);
        }
    }
}

} // namespace engine
