#include "engine/media/MediaSystem.h"

#include "engine/media/ParticleSystem.h"
#include "engine/media/VideoPlayer.h"

#include <algorithm>

namespace engine {

// Advances the ones playing, then drops those that stopped or went. Handlers raised on the way
// may start others; those join the list and advance from the next frame.
template <class T> void MediaSystem::AdvanceAll(std::vector<Ref<T>>& list, float dt) {
    auto snapshot = list;
    for (auto& r : snapshot)
        if (T* t = r.get(); t && t->isPlaying()) t->Advance(dt);
    std::erase_if(list, [](const Ref<T>& r) {
        T* t = r.get();
        if (t && t->isPlaying()) return false;
        if (t) t->listed_ = false;
        return true;
    });
}

void MediaSystem::Add(ParticleSystem* p) {
    if (p->listed_) return;
    p->listed_ = true;
    particles_.emplace_back(p);
}

void MediaSystem::Add(VideoPlayer* v) {
    if (v->listed_) return;
    v->listed_ = true;
    videos_.emplace_back(v);
}

void MediaSystem::Update(World&, float dt) {
    AdvanceAll(particles_, dt);
    AdvanceAll(videos_, dt);
}

} // namespace engine
