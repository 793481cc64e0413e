/*
 * Plays no sound but keeps the books: played_ gains an entry for each start, while active_ holds a
 * voice's end time and volume until Collect finds it due.
 */
#include "engine/media/RecordingAudioBackend.h"

#include <limits>

namespace engine {

bool RecordingAudioBackend::Start(VoiceId id, const PlayRequest& r, float volume, double now) {
    played_.push_back(
        {r.clip->name, r.group ? r.group->name : std::string(), r.source, volume, r.loop, r.oneShot, now});
    // A loop never comes due. A 2 second clip started at 10 ends at 12.
    double end = r.loop ? std::numeric_limits<double>::infinity() : now + r.clip->length();
    active_[id] = {end, volume};
    return true;
}

void RecordingAudioBackend::SetVolume(VoiceId id, float volume) {
    if (auto it = active_.find(id); it != active_.end()) it->second.volume = volume;
}

float RecordingAudioBackend::volumeOf(VoiceId id) const {
    auto it = active_.find(id);
    return it == active_.end() ? 0.0f : it->second.volume;
}

void RecordingAudioBackend::Collect(double now, std::vector<VoiceId>& ended) {
    for (auto it = active_.begin(); it != active_.end();) {
        if (now >= it->second.end) {
            ended.push_back(it->first);
            // erase returns the next entry, so only the other branch steps forward.
            it = active_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
