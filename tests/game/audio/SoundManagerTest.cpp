/*
 * Plays sounds through the class-wide PlaySound and checks what reaches the recording audio
 * backend. MakeManager fills the table in the order of the enumeration, so an entry's index
 * matches its sound type, and tests replace or edit entries by that index. Other tests cover which
 * manager is the instance, how Resize matches the table to a list of names, and the animator
 * behaviours that play a sound when a state is entered or left.
 */
#include "game/audio/SoundManager.h"
#include "game/audio/PlaySoundComponent.h"
#include "game/audio/PlaySoundEnter.h"
#include "game/audio/PlaySoundExit.h"
#include "game/audio/Register.h"

#include "engine/animation/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/media/AudioSystem.h"
#include "engine/media/RecordingAudioBackend.h"

#include <gtest/gtest.h>

#include <map>

using namespace engine;
using namespace Vexmo::SoundManager;

namespace {

// The 800 samples are all zero: the tests look at names, volumes and counts, not at the audio
// itself.
std::shared_ptr<AudioClip> Clip(const std::string& name) {
    return std::make_shared<AudioClip>(name, 8000, 1, std::vector<std::int16_t>(800, 0));
}

SoundList Entry(std::string name, float volume, const std::vector<std::string>& clips,
                std::shared_ptr<AudioMixerGroup> mixer = nullptr) {
    SoundList e;
    e.name = std::move(name);
    e.volume = volume;
    e.mixer = std::move(mixer);
    for (auto& c : clips)
        e.sounds.emplace_back(Clip(c));
    return e;
}

std::vector<std::string> ClipNames(const SoundList& e) {
    std::vector<std::string> out;
    for (auto& c : e.sounds)
        out.push_back(c ? c->name : "");
    return out;
}

struct SoundManagerTest : ::testing::Test {
    // A manager whose table has an entry for every sound type, each with one clip.
    SoundManager& MakeManager(const std::string& name = "Sounds") {
        SceneObject* sceneObj = world.CreateObject(name);
        sceneObj->AddComponent<AudioSource>();
        auto* m = sceneObj->AddComponent<SoundManager>();
        for (std::string_view n : EnumNames<SoundType>::names)
            m->soundTable().push_back(Entry(std::string(n), 1, {std::string(n) + ".wav"}));
        return *m;
    }
    // Refers to the recorder's own list, so indices keep counting from the first sound the test
    // played.
    const std::vector<RecordingAudioBackend::Played>& played() {
        return world.system<AudioSystem>().recorder()->played();
    }

    World world;
};

TEST_F(SoundManagerTest, PlaysTheEntryAtEntryVolumeTimesCallVolumeThroughItsMixer) {
    SoundManager& m = MakeManager();
    auto sfx = std::make_shared<AudioMixerGroup>("SFX", 1.0f);
    // Index 9 is the place of ShiftSound in the enumeration. With the entry at 0.5, a call at 1
    // plays at 0.5 and the component's call at 0.4 plays at 0.2.
    m.soundTable()[9] = Entry("ShiftSound", 0.5f, {"shift"}, sfx);
    SoundManager::PlaySound(SoundType::ShiftSound, 1);
    auto* component = world.CreateObject("Weapon")->AddComponent<PlaySoundComponent>();
    component->sound = SoundType::ShiftSound;
    component->volume = 0.4f;
    component->PlaySound();

    ASSERT_EQ(played().size(), 2u);
    EXPECT_EQ(played()[0].clip, "shift");
    EXPECT_EQ(played()[0].group, "SFX");
    EXPECT_TRUE(played()[0].oneShot);
    EXPECT_FLOAT_EQ(played()[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(played()[1].volume, 0.2f);
    // Layered: the second did not cut the first.
    EXPECT_EQ(world.system<AudioSystem>().playingCount(), 2u);
}

TEST_F(SoundManagerTest, APlaySoundComponentCanBeBoundInTheScene) {
    RegisterAudioTypes();
    MakeManager();
    auto* component = world.CreateObject("Switch")->AddComponent<PlaySoundComponent>();
    component->sound = SoundType::SwitchSound;
    // Invokes the method by its name, as a scene binding would, which relies on the registration
    // at the top of the test.
    ASSERT_TRUE(TypeRegistry::instance().Invoke(*component, "PlaySound"));
    ASSERT_EQ(played().size(), 1u);
    EXPECT_EQ(played()[0].clip, "SwitchSound.wav");
}

TEST_F(SoundManagerTest, ChoosesEachClipOfAnEntryAtRandom) {
    SoundManager& m = MakeManager();
    m.soundTable()[2] = Entry("CashCollectSound", 1, {"a", "b", "c"});
    // The fixed seed makes the picks repeatable. An even spread of 300 plays over three clips is
    // 100 each, so the limit of 60 leaves room for chance yet catches a clip that is rarely
    // chosen.
    Random::Seed(7);
    std::map<std::string, int> counts;
    for (int i = 0; i < 300; ++i)
        SoundManager::PlaySound(SoundType::CashCollectSound, 1);
    for (auto& p : played())
        ++counts[p.clip];
    ASSERT_EQ(counts.size(), 3u);
    for (auto& [clip, n] : counts)
        EXPECT_GT(n, 60) << clip;
}

TEST_F(SoundManagerTest, AnEntryWithoutClipsPlaysNothingAndSaysSo) {
    SoundManager& m = MakeManager();
    m.soundTable()[4].sounds.clear();
    // Created after the manager, so the capture holds only what the play call logs and its first
    // line is the error.
    LogCapture log;
    SoundManager::PlaySound(SoundType::CoughtSound, 1);
    EXPECT_TRUE(played().empty());
    ASSERT_EQ(log.Errors(), 1);
    EXPECT_NE(log.lines()[0].text.find("CoughtSound"), std::string::npos);
}

TEST_F(SoundManagerTest, TheFirstManagerStaysTheInstanceUntilItIsGone) {
    SoundManager& first = MakeManager("First");
    SoundManager& second = MakeManager("Second");
    EXPECT_EQ(SoundManager::instance.get(), &first);
    SoundManager::PlaySound(SoundType::UpgradeSound, 1);
    EXPECT_EQ(played().back().source, "First");

    // The second manager does not take over when the instance is destroyed: the instance becomes
    // empty, and the next play logs an error instead of making a sound.
    world.DestroyAtOnce(&first.sceneObject());
    EXPECT_FALSE(SoundManager::instance);
    LogCapture log;
    SoundManager::PlaySound(SoundType::UpgradeSound, 1);
    EXPECT_EQ(log.Errors(), 1);
    (void)second;
}

TEST_F(SoundManagerTest, ResizeOfARightLengthTableOnlyNamesTheEntries) {
    SoundManager& m = MakeManager();
    m.soundTable()[3].name = "Old";
    // A volume of 0 is raised to 1 by Resize, while the 0.3 set on entry 5 is kept. The stale name
    // is replaced by the enumerator's, and the clips stay because the length already fits.
    m.soundTable()[3].volume = 0;
    m.soundTable()[5].volume = 0.3f;
    m.Resize();
    ASSERT_EQ(m.soundTable().size(), 15u);
    EXPECT_EQ(m.soundTable()[3].name, "ControllPannelSound");
    EXPECT_EQ(ClipNames(m.soundTable()[3]), std::vector<std::string>{"ControllPannelSound.wav"});
    EXPECT_FLOAT_EQ(m.soundTable()[3].volume, 1);
    EXPECT_FLOAT_EQ(m.soundTable()[5].volume, 0.3f);
}

TEST_F(SoundManagerTest, ResizeAfterAnInsertedValueMovesClipsToTheirNames) {
    SoundManager& m = MakeManager();
    auto sfx = std::make_shared<AudioMixerGroup>("SFX");
    m.soundTable()[10].mixer = sfx;
    m.soundTable()[10].volume = 0.7f;
    // A new value in the middle of the enumeration.
    std::vector<std::string_view> names(std::begin(EnumNames<SoundType>::names),
                                        std::end(EnumNames<SoundType>::names));
    // Inserting at 10 makes 16 names out of 15 and moves the later ones up by one: the SniperSound
    // clip goes from entry 10 to 11 and the FootStepSound clip from 14 to 15. The new name matches
    // no old entry, so it gets no clips.
    names.insert(names.begin() + 10, "WhistleSound");
    m.Resize(names);

    auto& t = m.soundTable();
    ASSERT_EQ(t.size(), 16u);
    EXPECT_EQ(t[9].name, "ShiftSound");
    EXPECT_EQ(ClipNames(t[9]), std::vector<std::string>{"ShiftSound.wav"});
    EXPECT_EQ(t[10].name, "WhistleSound");
    EXPECT_TRUE(t[10].sounds.empty());
    EXPECT_EQ(t[11].name, "SniperSound");
    EXPECT_EQ(ClipNames(t[11]), std::vector<std::string>{"SniperSound.wav"});
    EXPECT_EQ(ClipNames(t[15]), std::vector<std::string>{"FootStepSound.wav"});
    // Volume and mixer stay with their index.
    EXPECT_EQ(t[10].mixer.get(), sfx.get());
    // The 0.7 was set while entry 10 was SniperSound and now belongs to WhistleSound. The added
    // last entry starts at volume 1.
    EXPECT_FLOAT_EQ(t[10].volume, 0.7f);
    EXPECT_FLOAT_EQ(t[15].volume, 1);
}

} // namespace

namespace {

TEST_F(SoundManagerTest, StateSoundsPlayWhenTheirStateIsEnteredAndLeft) {
    MakeManager();
    auto c = std::make_shared<AnimatorController>();
    c->AddLayer("Base");
    c->AddState(0, "Idle");
    AnimatorState& open = c->AddState(0, "Open");
    // The state stores functions that make a behaviour, not the behaviour itself; each call hands
    // a new object to its caller.
    open.behaviours.emplace_back([] {
        auto b = std::make_unique<PlaySoundEnter>();
        b->sound = SoundType::DoorUnlockSound;
        b->volume = 0.5f;
        return std::unique_ptr<StateBehaviour>(std::move(b));
    });
    open.behaviours.emplace_back([] {
        auto b = std::make_unique<PlaySoundExit>();
        b->sound = SoundType::SwitchSound;
        return std::unique_ptr<StateBehaviour>(std::move(b));
    });
    auto* animator = world.CreateObject("Door")->AddComponent<Animator>();
    animator->controller = c;
    // This step starts the animator in Idle, which has no behaviours, so nothing has played before
    // Open is entered.
    world.Step();
    EXPECT_TRUE(played().empty());
    animator->Play("Open", 0);
    world.Step();
    ASSERT_EQ(played().size(), 1u);
    EXPECT_EQ(played()[0].clip, "DoorUnlockSound.wav");
    EXPECT_FLOAT_EQ(played()[0].volume, 0.5f);
    // Leaving Open runs only the exit behaviour, so the total becomes 2 and the unlock sound is
    // not repeated.
    animator->Play("Idle", 0);
    world.Step();
    ASSERT_EQ(played().size(), 2u);
    EXPECT_EQ(played()[1].clip, "SwitchSound.wav");
}

} // namespace
