#pragma once

#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/media/Playback.h"

#include <vector>

namespace engine {

class World;

// Advances the playing particle effects and video players after the frame handlers.
class MediaSystem final : public System {
public:
    explicit MediaSystem(World&) {}
    void FrameStep(World& world, float dt) override;

private:
    friend class Playback;
    // Listed once, when it starts playing; dropped once it stops or goes.
    void Add(Playback* p);
    std::vector<Ref<Playback>> playing_;
};

} // namespace engine
