/*
 * Plays each voice on a mixer channel of its own and reports the voices that have ended. Start
 * converts the clip to the device's format on first use, picks a channel and records the voice in
 * channels_; Stop and SetVolume find that channel again by voice id. The audio thread only raises
 * a flag per channel, and Collect turns the flags into ended voices on the main thread. Voices
 * pushed out by a newer sound wait in replaced_ for the next Collect.
 */
#include "engine/media/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Set on the audio thread when a channel ends; read and cleared on the main thread.
std::atomic<bool> gFinished[SdlAudioBackend::kChannels];
bool gOpen = false; // the mixer's channels are process-wide: one backend at a time

void OnChannelFinished(int channel) {
    if (channel >= 0 && channel < SdlAudioBackend::kChannels) gFinished[channel].store(true);
}

// Scales 0..1 to the mixer's 0..128, so 0.5 gives 64.
int MixVolume(float v) {
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

} // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(std::string& error) {
    if (gOpen) {
        error = "the mixer is already open for another world";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    Mix_ReserveChannels(kLoopChannels);
    for (auto& f : gFinished)
        f.store(false);
    Mix_ChannelFinished(OnChannelFinished);
    gOpen = true;
    return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend());
}

SdlAudioBackend::~SdlAudioBackend() {
    // The callback goes first so that halting raises no flags. Channels must be silent before
    // their samples are freed, and the chunks go before the mixer closes.
    Mix_ChannelFinished(nullptr);
    Mix_HaltChannel(-1);
    for (auto& [key, c] : chunks_) {
        Mix_FreeChunk(c.chunk);
        // A chunk made from raw memory does not own its samples, so the buffer is freed
        // separately.
        SDL_free(c.buffer);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gOpen = false;
}

Mix_Chunk* SdlAudioBackend::ChunkFor(const std::shared_ptr<AudioClip>& clip) {
    if (auto it = chunks_.find(clip.get()); it != chunks_.end()) return it->second.chunk;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(clip->channels), clip->frequency, format,
                          static_cast<Uint8>(channels), rate) < 0)
        return nullptr;
    int bytes = static_cast<int>(clip->samples.size() * sizeof(std::int16_t));
    cvt.len = bytes;
    // Conversion happens in place and may grow the data by len_mult. The extra byte keeps the
    // request above zero for an empty clip.
    cvt.buf = static_cast<Uint8*>(SDL_malloc(static_cast<std::size_t>(bytes) * cvt.len_mult + 1));
    if (!cvt.buf) return nullptr;
    std::memcpy(cvt.buf, clip->samples.data(), static_cast<std::size_t>(bytes));
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(cvt.buf, static_cast<Uint32>(cvt.needed ? cvt.len_cvt : bytes));
    if (!chunk) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    chunks_[clip.get()] = {clip, chunk, cvt.buf};
    return chunk;
}

// Loops try channels 0 and 1 first, then share 2 to 15 with one-shots. Only the shared channels
// are replaced when full, so a channel is always returned.
int SdlAudioBackend::PickChannel(const PlayRequest& r) const {
    auto freeIn = [&](int from, int to) {
        for (int ch = from; ch < to; ++ch)
            if (channels_[ch].voice == 0 && !Mix_Playing(ch)) return ch;
        return -1;
    };
    if (r.loop)
        if (int ch = freeIn(0, kLoopChannels); ch >= 0) return ch;
    if (int ch = freeIn(kLoopChannels, kChannels); ch >= 0) return ch;
    // Full: replace the oldest sound of the same group, else the oldest one-shot channel.
    int oldestSame = -1, oldest = -1;
    for (int ch = kLoopChannels; ch < kChannels; ++ch) {
        const Channel& c = channels_[ch];
        if (c.group == r.group.get() && (oldestSame < 0 || c.order < channels_[oldestSame].order))
            oldestSame = ch;
        if (oldest < 0 || c.order < channels_[oldest].order) oldest = ch;
    }
    return oldestSame >= 0 ? oldestSame : oldest;
}

bool SdlAudioBackend::Start(VoiceId id, const PlayRequest& r, float volume, double) {
    Mix_Chunk* chunk = ChunkFor(r.clip);
    if (!chunk) return false;
    int ch = PickChannel(r);
    if (channels_[ch].voice != 0) replaced_.push_back(channels_[ch].voice);
    // Halting raises the finished flag for the old sound. Clearing it before playing keeps Collect
    // from ending the new voice at once.
    channels_[ch] = {};
    Mix_HaltChannel(ch);
    gFinished[ch].store(false);
    Mix_Volume(ch, MixVolume(volume));
    if (Mix_PlayChannel(ch, chunk, r.loop ? -1 : 0) < 0) {
        channels_[ch] = {};
        return false;
    }
    channels_[ch] = {id, ++order_, r.group.get()};
    return true;
}

// A voice of 0 marks a free channel, so ask only for non-zero ids.
int SdlAudioBackend::channelOf(VoiceId id) const {
    for (int ch = 0; ch < kChannels; ++ch)
        if (channels_[ch].voice == id) return ch;
    return -1;
}

void SdlAudioBackend::Stop(VoiceId id) {
    int ch = channelOf(id);
    if (ch < 0) return;
    // With the voice cleared, Collect ignores the flag raised by the halt: a stopped voice is not
    // reported as ended.
    channels_[ch] = {};
    Mix_HaltChannel(ch);
}

void SdlAudioBackend::SetVolume(VoiceId id, float volume) {
    if (int ch = channelOf(id); ch >= 0) Mix_Volume(ch, MixVolume(volume));
}

void SdlAudioBackend::Collect(double, std::vector<VoiceId>& ended) {
    ended.insert(ended.end(), replaced_.begin(), replaced_.end());
    replaced_.clear();
    for (int ch = 0; ch < kChannels; ++ch) {
        if (!gFinished[ch].exchange(false)) continue;
        Channel& c = channels_[ch];
        if (c.voice == 0) continue;
        if (Mix_Playing(ch)) {
            gFinished[ch].store(true); // flagged before the mixer let go of it: look again next frame
            continue;
        }
        ended.push_back(c.voice);
        c = {};
    }
}

} // namespace engine
