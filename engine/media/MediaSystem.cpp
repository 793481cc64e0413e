#include "engine/media/MediaSystem.h"

#include "engine/core/World.h"

#include <algorithm>

namespace engine {

void Playback::StartPlaying() {
    playing_ = true;
    world().system<MediaSystem>().Add(this);
}

void MediaSystem::Add(Playback* p) {
    if (p->listed_) return;
    p->listed_ = true;
    playing_.emplace_back(p);
}

// Handlers raised on the way may start others; those join the list and advance from the next frame.
void MediaSystem::FrameStep(World&, float dt) {
    const std::size_t n = playing_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (Playback* p = playing_[i].get(); p && p->isPlaying()) p->Advance(dt);
    std::erase_if(playing_, [](const Ref<Playback>& r) {
        Playback* p = r.get();
        if (p && p->isPlaying()) return false;
        if (p) p->listed_ = false;
        return true;
    });
}

} // namespace engine
