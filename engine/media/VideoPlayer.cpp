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

// Clamps to the clip's length; without a clip the time becomes 0.
void VideoPlayer::SetTime(double seconds) {
    double length = clip ? clip->length : 0;
    time_ = std::clamp(seconds, 0.0, length);
}

std::int64_t VideoPlayer::frame() const {
    if (!clip) return 0;
    // A clip made in code has no loader's bounds: a frame past int64's range would make the
    // conversion undefined, so the count stops at the last one it can hold.
    const double f = std::floor(time_ * static_cast<double>(clip->frameRate));
    constexpr double kLast = 9223372036854774784.0; // the largest double below 2^63
    return std::isnan(f) ? 0 : static_cast<std::int64_t>(std::clamp(f, -kLast, kLast));
}

void VideoPlayer::SetFrame(std::int64_t f) {
    if (clip) SetTime(static_cast<double>(f) / clip->frameRate);
}

// With a 4 s clip at 3.9, a step of 0.3 leaves a looping player at 0.2 and another stopped at 4.
// The event comes last, so listeners see the final state, and once even if a step spans several
// loops.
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
