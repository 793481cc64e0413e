#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/media/VideoClip.h"

#include <cstdint>

namespace engine {

// Plays a video clip in time with the frames (the desktop player shows the clip's title card).
// Each time playback reaches the clip's end, loopPointReached is raised: a looping player
// carries on from the start, another one stops at the end.
class VideoPlayer : public Component {
public:
    AssetRef<VideoClip> clip;
    bool isLooping = false;
    bool playOnAwake = true;
    Event<VideoPlayer*> loopPointReached;

    void Play();
    void Pause();
    // Stops and goes back to the start.
    void Stop();
    bool isPlaying() const { return playing_; }
    double time() const { return time_; }
    void SetTime(double seconds);
    std::int64_t frame() const;
    void SetFrame(std::int64_t frame);

    void Advance(float dt);
    void VisitFields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class MediaSystem;
    bool listed_ = false; // in the media system's list of playing ones
    bool playing_ = false;
    double time_ = 0;
};

} // namespace engine
