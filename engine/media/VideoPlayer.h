#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/media/Playback.h"
#include "engine/media/VideoClip.h"

#include <cstdint>

namespace engine {

// Plays a video clip in time with the frames (the desktop player shows the clip's title card).
// Each time playback reaches the clip's end, loopPointReached is raised: a looping player
// carries on from the start, another one stops at the end.
class VideoPlayer : public Playback {
public:
    AssetRef<VideoClip> clip;
    bool isLooping = false;
    bool playOnCreate = true;
    Event<VideoPlayer*> loopPointReached;

    void Play();
    void Pause();
    // Stops and goes back to the start.
    void Stop();
    double time() const { return time_; }
    void SetTime(double seconds);
    std::int64_t frame() const;
    void SetFrame(std::int64_t frame);

    void Advance(float dt) override;
    void VisitFields(FieldVisitor& v) override;

protected:
    void OnActivate() override;
    void OnDeactivate() override;

private:
    double time_ = 0;
};

} // namespace engine
