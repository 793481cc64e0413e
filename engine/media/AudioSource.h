#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/media/AudioBackend.h"

#include <vector>

namespace engine {

class AudioSystem;

// Plays clips from an object. Play() runs the source's own clip (looped when `loop` is set),
// restarting it if it plays; PlayOnce() layers a clip over whatever already plays. Each
// sound goes through the output group that is set when it starts.
class AudioSource : public Component {
public:
    AssetRef<AudioClip> clip;
    AssetRef<AudioMixerGroup> outputAudioMixerGroup;
    float volume = 1; // 0 to 1; also changes sounds already playing
    bool loop = false;
    bool playOnCreate = false; // plays the clip each time the source becomes active

    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    void PlayOnce(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);
    // The clip or a one-shot is sounding.
    bool isPlaying() const;

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    AudioSystem& audio() const;
    PlayRequest Request(const std::shared_ptr<AudioClip>& c, float scale, bool looped, bool oneShot) const;

    VoiceId main_ = 0;
    std::vector<VoiceId> oneShots_;
};

} // namespace engine
