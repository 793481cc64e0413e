#pragma once

#include "engine/core/Component.h"

namespace engine {

// A component that plays over time (particle effect, video); the media system advances it
// each frame while it plays.
class Playback : public Component {
public:
    bool isPlaying() const { return playing_; }
    virtual void Advance(float dt) = 0;

protected:
    void StartPlaying();
    bool playing_ = false;

private:
    friend class MediaSystem;
    bool listed_ = false; // in the media system's list
};

} // namespace engine
