/*
 * Tests AudioSource and AudioSystem through what the backend is asked to play. Most tests use the
 * recording backend, whose list of played sounds, voice volumes and voice count stand in for
 * hearing them, and whose clips run out as the world is stepped. The fixture also collects the
 * sound events sent to Trace. The last two tests call OpenDevice, once with a driver that does not
 * exist and once to run the SDL mixer for real.
 */
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioSystem.h"
#include "engine/media/RecordingAudioBackend.h"
#include "engine/media/SdlAudioBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace engine;

namespace {

// Builds a mono clip at 1000 samples a second, so 0.3 seconds is 300 samples. The constant level
// of 100 has no meaning for the tests.
std::shared_ptr<AudioClip> Clip(const std::string& name, float seconds) {
    return std::make_shared<AudioClip>(name, 1000, 1,
                                       std::vector<std::int16_t>(static_cast<int>(seconds * 1000), 100));
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With frames of 0.1 s, StepSeconds(0.2f) is two frames.
        world.SetFrameLength(0.1f);
        source = world.CreateObject("SoundManager")->AddComponent<AudioSource>();
        // The sink captures this fixture, so TearDown has to remove it before the fixture is gone.
        // Other event types are filtered out to keep the indexes used by the tests stable.
        traceSink = Trace::AddSink([this](std::string_view type, const TraceFields& f) {
            if (type.starts_with("sound")) traced.emplace_back(std::string(type), f);
        });
    }
    void TearDown() override { Trace::RemoveSink(traceSink); }
    AudioSystem& audio() { return world.system<AudioSystem>(); }
    const std::vector<RecordingAudioBackend::Played>& played() { return audio().recorder()->played(); }

    World world;
    AudioSource* source = nullptr;
    std::shared_ptr<AudioMixerGroup> sfx = std::make_shared<AudioMixerGroup>("SFX", 0.5f);
    std::vector<std::pair<std::string, TraceFields>> traced;
    int traceSink = 0;
};

TEST_F(AudioTest, OneShotsLayerThroughTheGroupSetWhenEachStarts) {
    auto cash = Clip("cash", 1), door = Clip("door", 1);
    source->volume = 0.8f;
    source->outputAudioMixerGroup = sfx;
    source->PlayOnce(cash, 0.5f);
    auto music = std::make_shared<AudioMixerGroup>("Music", 1.0f);
    // Changing the group affects the next sound only; the first one keeps the group it started in.
    source->outputAudioMixerGroup = music;
    source->PlayOnce(door, 1);
    world.Step();

    ASSERT_EQ(played().size(), 2u);
    EXPECT_EQ(played()[0].clip, "cash");
    EXPECT_EQ(played()[0].group, "SFX");
    // The volume is the product of the one-shot's scale, the source's volume and the group's
    // volume, here 0.2. For the second sound it is 1 * 0.8 * 1.
    EXPECT_FLOAT_EQ(played()[0].volume, 0.5f * 0.8f * 0.5f);
    EXPECT_EQ(played()[1].group, "Music");
    EXPECT_FLOAT_EQ(played()[1].volume, 0.8f);
    EXPECT_EQ(audio().playingCount(), 2u); // the second did not cut the first
    EXPECT_TRUE(source->isPlaying());

    ASSERT_EQ(traced.size(), 2u);
    EXPECT_EQ(traced[0].first, "sound");
    // The fields come in a fixed order: clip, group, volume and loop.
    EXPECT_EQ(traced[0].second[0], (std::pair<std::string, TraceValue>{"clip", std::string("cash")}));
    EXPECT_EQ(traced[0].second[1].second, TraceValue(std::string("SFX")));
    EXPECT_EQ(traced[0].second[2].second, TraceValue(0.2)); // as written, not as a float's double
    EXPECT_EQ(traced[0].second[3].second, TraceValue(false));

    world.StepSeconds(1.0f);
    EXPECT_FALSE(source->isPlaying()); // both clips have run out
    EXPECT_EQ(audio().playingCount(), 0u);
}

TEST_F(AudioTest, LoopPlaysUntilStoppedAndPlayRestartsIt) {
    source->clip = Clip("siren", 0.3f);
    source->loop = true;
    source->Play();
    // Two seconds go well past the clip's 0.3 s, so only looping can keep it alive.
    world.StepSeconds(2);
    EXPECT_TRUE(source->isPlaying());
    source->Play(); // restarts: still one voice
    EXPECT_EQ(audio().playingCount(), 1u);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(audio().playingCount(), 0u);
    // Each Play is recorded as a sound of its own, although the second one replaced the voice of
    // the first.
    ASSERT_EQ(played().size(), 2u);
    EXPECT_TRUE(played()[0].loop);
    EXPECT_EQ(traced.back().first, "sound_stop");

    source->loop = false;
    source->Play();
    // After 0.2 s the 0.3 s clip is still sounding; another 0.2 s takes it past its end.
    world.StepSeconds(0.2f);
    EXPECT_TRUE(source->isPlaying());
    world.StepSeconds(0.2f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, GroupAndSourceVolumeFollowPlayingSounds) {
    VoiceId id = audio().Play({Clip("hum", 10), sfx, 1, true, false, "x"}, source);
    EXPECT_FLOAT_EQ(audio().recorder()->volumeOf(id), 0.5f);
    sfx->volume = 0.2f;
    source->volume = 0.5f;
    // The new volumes reach a voice that is already playing during the step: 0.2 for the group
    // times 0.5 for the source gives 0.1.
    world.Step();
    EXPECT_FLOAT_EQ(audio().recorder()->volumeOf(id), 0.1f);
}

TEST_F(AudioTest, InactiveSourceIsSilentAndMissingClipIsReported) {
    source->clip = Clip("siren", 5);
    source->loop = true;
    source->Play();
    source->PlayOnce(Clip("cash", 5));
    source->sceneObject().SetActive(false);
    EXPECT_EQ(audio().playingCount(), 0u);
    source->Play();
    // The two sounds are those started before the deactivation. Play on an inactive source adds
    // none.
    EXPECT_EQ(played().size(), 2u);

    source->sceneObject().SetActive(true);
    LogCapture log;
    source->PlayOnce(nullptr);
    EXPECT_TRUE(log.Contains("'SoundManager': PlayOnce was given no clip"));
}

TEST_F(AudioTest, PlayOnCreateStartsTheClipWhenActivated) {
    auto* sceneObj = world.CreateObject("Alarm");
    // Switching the object off first gives the test time to set the clip and the flag before the
    // component wakes.
    sceneObj->SetActive(false);
    auto* alarm = sceneObj->AddComponent<AudioSource>();
    alarm->clip = Clip("siren", 1);
    alarm->playOnCreate = true;
    EXPECT_FALSE(alarm->isPlaying());
    sceneObj->SetActive(true);
    EXPECT_TRUE(alarm->isPlaying());
}

// With no usable device the mixer backend gives up with one error line and sounds are recorded.
TEST_F(AudioTest, NoAudioDeviceFallsBackToRecording) {
    const char* old = std::getenv("SDL_AUDIODRIVER");
    // Copied before setenv, which may invalidate the text that getenv returned. The old pointer is
    // afterwards only compared with null.
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    LogCapture log;
    EXPECT_FALSE(audio().OpenDevice());
    // The variable belongs to the whole process and the mixer test reads it too, so it is put
    // back, or removed if it was not set.
    if (old)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    ASSERT_EQ(log.Errors(), 1);
    // Only the start of the line is compared, because the reason in the brackets comes from SDL.
    EXPECT_EQ(log.lines()[0].text.rfind("audio: no audio device (", 0), 0u) << log.lines()[0].text;
    EXPECT_STREQ(audio().backend().name(), "recording");
    source->PlayOnce(Clip("cash", 1));
    EXPECT_EQ(played().size(), 1u);
}

// The dummy driver (set for the tests) opens a real mixer without sound hardware.
TEST_F(AudioTest, MixerGivesEachVoiceAChannelAndLoopsTheReservedOnes) {
    if (!std::getenv("SDL_AUDIODRIVER")) GTEST_SKIP() << "needs SDL_AUDIODRIVER=dummy";
    ASSERT_TRUE(audio().OpenDevice());
    // The cast to a reference throws if another backend is in use, so the test cannot go on with
    // the wrong one.
    auto& sdl = dynamic_cast<const SdlAudioBackend&>(audio().backend());
    source->outputAudioMixerGroup = sfx;
    // The device plays in real time: clips long enough that none ends while a slow or busy machine
    // (qemu, a loaded CI) converts them.
    source->clip = Clip("siren", 60);
    source->loop = true;
    source->Play();
    source->PlayOnce(Clip("cash", 60));
    source->PlayOnce(Clip("door", 60));
    EXPECT_EQ(audio().playingCount(), 3u);
    EXPECT_EQ(sdl.channelOf(1), 0); // the loop takes a reserved channel
    // Voices are numbered from 1 in the order they start: the siren is 1, the cash sound 2 and the
    // door sound 3.
    int a = sdl.channelOf(2), b = sdl.channelOf(3);
    EXPECT_GE(a, SdlAudioBackend::kLoopChannels);
    EXPECT_GE(b, SdlAudioBackend::kLoopChannels);
    EXPECT_NE(a, b);

    // A full mixer replaces the oldest one-shot; the loop keeps playing.
    auto step = Clip("step", 60);
    for (int i = 0; i < SdlAudioBackend::kChannels; ++i)
        source->PlayOnce(step);
    world.Step();
    // One-shots stay off the reserved channels, so with the loop on one of them a full mixer still
    // has one channel free.
    EXPECT_EQ(audio().playingCount(), static_cast<std::size_t>(SdlAudioBackend::kChannels - 1));
    // Voice 2 was the oldest one-shot, so it had to make way, while the older voice 1 is a loop
    // and is spared.
    EXPECT_FALSE(audio().IsPlaying(2));
    EXPECT_TRUE(audio().IsPlaying(1));
    // Stop ends the source's one-shots as well as its loop.
    source->Stop();
    world.Step();
    EXPECT_EQ(audio().playingCount(), 0u);
}

} // namespace
