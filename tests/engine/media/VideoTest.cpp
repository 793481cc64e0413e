/*
 * Steps video, particle and audio components through simulated frames and checks when they stop,
 * repeat or report their end. The fixture owns a world running at 0.1 s a frame, and a video
 * player whose end notifications it counts. The video tests set a clip, call Play, step the world,
 * then compare that count with the playback state. The particle and registry tests build a world
 * of their own instead.
 */
#include "engine/core/Types.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/media/MediaTypes.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/TrailRenderer.h"
#include "engine/media/VideoPlayer.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class VideoTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.SetFrameLength(0.1f);
        player = world.CreateObject("Video")->AddComponent<VideoPlayer>();
        player->loopPointReached.Subscribe(this, &ends, [this](VideoPlayer* p) {
            ++ends;
            EXPECT_EQ(p, player);
        });
    }
    World world;
    VideoPlayer* player = nullptr;
    int ends = 0;
};

TEST_F(VideoTest, ClipWithoutLoopStopsAtItsEndOnce) {
    player->clip = std::make_shared<VideoClip>("hack", 1.0f, "Hack the panel");
    player->Play();
    world.StepFrames(9);
    EXPECT_EQ(ends, 0);
    EXPECT_EQ(player->frame(), 27); // 0.9 s at 30 frames a second
    world.StepFrames(1);
    EXPECT_EQ(ends, 1);
    world.StepSeconds(1.0f);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player->isPlaying());
    // The time has to rest on the clip's length: ten steps of 0.1f add up to slightly more than
    // 1.0, which this comparison would reject.
    EXPECT_DOUBLE_EQ(player->time(), 1.0);
}

// A clip made in code is not bounded by the loader: its frame number stops at the last one an
// int64 holds rather than overflowing.
TEST_F(VideoTest, AHugeFrameRateGivesTheLastFrameNumber) {
    auto clip = std::make_shared<VideoClip>("fast", 4.0f);
    clip->frameRate = 3e38f;
    player->clip = clip;
    player->SetTime(4);
    // 4 s at 3e38 frames a second is 1.2e39, far past an int64. The expected value is 2^63 - 1024,
    // the largest double below 2^63, since doubles there are 1024 apart.
    EXPECT_EQ(player->frame(), 9223372036854774784);
    player->SetTime(0);
    EXPECT_EQ(player->frame(), 0);
}

TEST_F(VideoTest, LoopingClipNotifiesEveryPassAndKeepsPlaying) {
    player->clip = std::make_shared<VideoClip>("shift", 1.0f);
    player->isLooping = true;
    player->Play();
    // Ends fall at 1, 2 and 3 s. The extra 0.05 s keeps the third one clear of rounding and leaves
    // the fourth pass barely begun.
    world.StepSeconds(3.05f);
    EXPECT_EQ(ends, 3);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_LT(player->time(), 0.2);
}

// The tutorial's way: each end goes back to frame 0 and plays again.
TEST_F(VideoTest, RestartingFromTheNotificationRepeatsTheClip) {
    player->clip = std::make_shared<VideoClip>("door", 0.5f);
    // This handler is added under a different key from the fixture's &ends, and the fixture's
    // handler must go on counting beside it.
    player->loopPointReached.Subscribe(this, &player, [](VideoPlayer* p) {
        p->SetFrame(0);
        p->Play();
    });
    player->Play();
    // Passes of 0.5 s end at 0.5, 1.0 and 1.5 s, so a fourth is running when the checks come.
    world.StepSeconds(1.55f);
    EXPECT_EQ(ends, 3);
    EXPECT_TRUE(player->isPlaying());
}

TEST_F(VideoTest, DisabledOrClipLessPlayerDoesNotRun) {
    player->Play(); // no clip
    EXPECT_FALSE(player->isPlaying());
    player->clip = std::make_shared<VideoClip>("door", 0.5f);
    player->Play();
    player->SetEnabled(false);
    // Four times the clip's length, so a player that still ran while disabled would have reported
    // an end.
    world.StepSeconds(2);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(VideoTest, ParticleOneCycleEndsAfterItsDurationALoopDoesNot) {
    // Hides the fixture's world, so the frame length has to be set again.
    World world;
    world.SetFrameLength(0.1f);
    auto* once = world.CreateObject("CoinBurst")->AddComponent<ParticleSystem>();
    once->main.loop = false;
    once->main.duration = 0.5f;
    // Keeps its default settings, which the checks below expect to loop.
    auto* looped = world.CreateObject("Healing")->AddComponent<ParticleSystem>();
    EXPECT_TRUE(once->isPlaying()); // both play on creation by default (playOnCreate)
    EXPECT_TRUE(looped->isPlaying());
    world.StepFrames(4);
    EXPECT_TRUE(once->isPlaying());
    // The fifth frame brings the time to 0.5 s, the whole duration.
    world.StepFrames(1);
    EXPECT_FALSE(once->isPlaying());
    world.StepSeconds(10);
    EXPECT_TRUE(looped->isPlaying());
    looped->Stop();
    EXPECT_FALSE(looped->isPlaying());
}

TEST_F(VideoTest, MediaTypesComponentsAreRegisteredWithTheirMethods) {
    RegisterMediaTypes();
    World world;
    for (const char* name : {"AudioSource", "ParticleSystem", "TrailRenderer", "Outline", "VideoPlayer"})
        EXPECT_TRUE(TypeRegistry::instance().Find(name)) << name;
    auto* sceneObj = world.CreateObject("Alarm");
    auto* src = static_cast<AudioSource*>(
        sceneObj->AddComponent(TypeRegistry::instance().Find("AudioSource")->create()));
    src->clip = std::make_shared<AudioClip>("siren", 1000, 1, std::vector<std::int16_t>(1000));
    // Calls the method by name, then looks at the component itself, so a true result without any
    // effect still fails.
    EXPECT_TRUE(TypeRegistry::instance().Invoke(*src, "Play"));
    EXPECT_TRUE(src->isPlaying());
    EXPECT_TRUE(TypeRegistry::instance().Invoke(*src, "Stop"));
    EXPECT_FALSE(src->isPlaying());
}

} // namespace
