/*
 * Turns a source's play and stop calls into voices of the world's AudioSystem and remembers their
 * ids. One id belongs to the source's own clip, with 0 for none, and a list holds the layered
 * one-shots. Voices that end by themselves leave stale ids behind, so the system is asked whether
 * an id still plays.
 */
#include "engine/media/AudioSource.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/media/AudioSystem.h"

#include <algorithm>

namespace engine {

AudioSystem& AudioSource::audio() const {
    return world().system<AudioSystem>();
}

// The source's own volume is left out of scale: AudioSystem multiplies it in on every frame, so
// later changes are heard.
PlayRequest AudioSource::Request(const std::shared_ptr<AudioClip>& c, float scale, bool looped,
                                 bool oneShot) const {
    return {c, outputAudioMixerGroup.shared(), scale, looped, oneShot, sceneObject().name()};
}

void AudioSource::Play() {
    if (main_ != 0) audio().Stop(main_);
    // Cleared before the early return, so a source without a clip, or one not live, ends up silent
    // with no old id.
    main_ = 0;
    if (!clip || !isLive()) return;
    main_ = audio().Play(Request(clip.shared(), 1, loop, false), this);
}

void AudioSource::Stop() {
    AudioSystem& a = audio();
    if (main_ != 0) a.Stop(main_);
    main_ = 0;
    for (VoiceId id : oneShots_)
        a.Stop(id);
    oneShots_.clear();
}

void AudioSource::PlayOnce(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Error("'" + sceneObject().name() + "': PlayOnce was given no clip");
        return;
    }
    if (!isLive()) return;
    AudioSystem& a = audio();
    // Drops finished one-shots first; otherwise the list would grow with every call until Stop().
    std::erase_if(oneShots_, [&](VoiceId id) { return !a.IsPlaying(id); });
    if (VoiceId id = a.Play(Request(oneShot, volumeScale, false, true), this)) oneShots_.push_back(id);
}

bool AudioSource::isPlaying() const {
    // Uses findSystem so that a mere question does not create the audio system.
    const AudioSystem* a = world().findSystem<AudioSystem>();
    if (!a) return false;
    if (main_ != 0 && a->IsPlaying(main_)) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [&](VoiceId id) { return a->IsPlaying(id); });
}

void AudioSource::OnActivate() {
    if (playOnCreate) Play();
}

void AudioSource::OnDeactivate() {
    Stop();
}

void AudioSource::VisitFields(FieldVisitor& v) {
    v.Field("clip", clip);
    v.Field("outputAudioMixerGroup", outputAudioMixerGroup);
    v.Field("volume", volume);
    v.Field("loop", loop);
    v.Field("playOnCreate", playOnCreate);
}

} // namespace engine
