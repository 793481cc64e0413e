#pragma once

#include "engine/media/AudioBackend.h"

#include <map>

namespace engine {

// Plays nothing: keeps every started sound, and lets a voice "play" for its clip's length.
// Used in headless runs, in tests, and when no audio device opens.
class RecordingAudioBackend final : public AudioBackend {
public:
    struct Played {
        std::string clip;
        std::string group;
        std::string source;
        float volume = 1; // including the group's
        bool loop = false;
        bool oneShot = false;
        double time = 0;
    };

    const char* name() const override { return "recording"; }
    bool Start(VoiceId id, const PlayRequest& request, float volume, double now) override;
    void Stop(VoiceId id) override { active_.erase(id); }
    void SetVolume(VoiceId id, float volume) override;
    void Collect(double now, std::vector<VoiceId>& ended) override;

    const std::vector<Played>& played() const { return played_; }
    void Clear() { played_.clear(); }
    // Voices sounding now, with their current volume.
    std::size_t activeCount() const { return active_.size(); }
    float volumeOf(VoiceId id) const;

private:
    struct Active {
        double end; // infinity for loops
        float volume;
    };
    std::vector<Played> played_;
    std::map<VoiceId, Active> active_;
};

} // namespace engine
