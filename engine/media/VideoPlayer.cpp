#include "engine/media/VideoPlayer.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"

#include <algorithm>
#include <cmath>

namespace engine {

void VideoPlayer::Play() {
    if (!clip || !isLive()) return;
    if (!playing_ && Trace::enabled())
        Trace::Emit("video", {{"clip", clip->name}, {"loop", isLooping}, {"source", sceneObject().name()}});
    StartPlaying();
}

void VideoPlayer::Pause() {
    playing_ = false;
}

void VideoPlayer::Stop() {
    playing_ = false;
    time_ = 0;
}

void VideoPlayer::SetTime(double seconds) {
    double length = clip ? clip->length : 0;
    time_ = std::clamp(seconds, 0.0, length);
}

std::int64_t VideoPlayer::frame() const {
    return clip ? static_cast<std::int64_t>(std::floor(time_ * clip->frameRate)) : 0;
}

void VideoPlayer::SetFrame(std::int64_t f) {
    if (clip) SetTime(static_cast<double>(f) / clip->frameRate);
}

void VideoPlayer::Advance(float dt) {
    if (!clip) {
        playing_ = false;
        return;
    }
    time_ += dt;
    double length = clip->length;
    if (time_ < length) return;
    if (isLooping) {
        time_ = length > 0 ? std::fmod(time_, length) : 0;
    } else {
        time_ = length;
        playing_ = false;
    }
    loopPointReached.Raise(this);
}

void VideoPlayer::OnActivate() {
    if (playOnCreate) Play();
}

void VideoPlayer::OnDeactivate() {
    Stop();
}

void VideoPlayer::VisitFields(FieldVisitor& v) {
    v.Field("clip", clip);
    v.Field("isLooping", isLooping);
    v.Field("playOnCreate", playOnCreate);
}

} // namespace engine
