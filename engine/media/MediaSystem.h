#pragma once

#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/VideoPlayer.h"

#include <vector>

namespace engine {

class World;

// Advances the playing particle effects and video players after the frame handlers.
class MediaSystem final : public System {
public:
    explicit MediaSystem(World&) {}

    // Called when one starts playing; listed once.
    void Add(ParticleSystem* p);
    void Add(VideoPlayer* v);

    void Update(World& world, float dt) override;

private:
    template <class T> static void AdvanceAll(std::vector<Ref<T>>& list, float dt);

    std::vector<Ref<ParticleSystem>> particles_;
    std::vector<Ref<VideoPlayer>> videos_;
};

} // namespace engine
