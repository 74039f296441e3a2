// Sound effects from the generated "Sounds" folder on the null audio device.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/ui/Toggle.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SoundManager.h"
#include "support/engine_fixture.h"

namespace {

// No manager is made in SetUp: each test picks its own settings through Make, and one runs without
// any. The audio system is a member, so it has to leave the engine in TearDown, before it is
// destroyed.
class SoundTest : public EngineFixture {
  protected:
    void SetUp() override { engine().AddSystem(&audio); }
    void TearDown() override { engine().RemoveSystem(&audio); }

    // The fields are set while the object is inactive, so they are in place when it is activated
    // and the step runs its start, where the sounds are loaded and the intro is played.
    SoundManager* Make(bool loadAll, Toggle* toggle = nullptr) {
        GameObject* obj = GameObject::Create("Sound");
        obj->SetActive(false);
        SoundManager* sm = obj->AddComponent<SoundManager>();
        sm->loadAllSoundsAtStart = loadAll;
        sm->soundToggle = toggle;
        obj->SetActive(true);
        engine().Step();
        return sm;
    }
    // Recognises temporary objects by their name among the manager's children, so it needs a
    // living instance. Pooled objects playing the same clip are not counted.
    std::vector<AudioSource*> Temps(const std::string& clip) const {
        std::vector<AudioSource*> out;
        for (Transform* t : SoundManager::instance->transform().children())
            if (t->gameObject().name() == "TempAudio - " + clip)
                out.push_back(t->gameObject().GetComponent<AudioSource>());
        return out;
    }

    AudioSystem audio{true};
};

TEST_F(SoundTest, StartLoadsEverythingAndPlaysTheIntro) {
    LogCapture log;
    Make(true);
    for (const char* name : {"sfx_intro", "sfx_click", "win", "HitBody", "Die", "You Lose", "reward"})
        EXPECT_TRUE(SoundManager::allSounds().contains(name)) << name;
    // Asserted, because the lines below index the first element.
    ASSERT_EQ(Temps("sfx_intro").size(), 1u);
    EXPECT_TRUE(Temps("sfx_intro")[0]->isPlaying());
    EXPECT_FLOAT_EQ(Temps("sfx_intro")[0]->volume(), 0.65f);
    // A missing toggle is only warned about; the intro has played all the same.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[SoundManager]  soundToggle NULL"));
}

TEST_F(SoundTest, TwoPlaysInOneFrameOverlapOnTwoTemporaryObjects) {
    Make(true);
    SoundManager::Play("HitBody");
    SoundManager::Play("HitBody");
    auto temps = Temps("HitBody");
    // The second play neither cuts off nor reuses the first: each call has an object of its own
    // from the moment it returns.
    ASSERT_EQ(temps.size(), 2u);
    engine().Step();
    EXPECT_TRUE(temps[0]->isPlaying());
    EXPECT_TRUE(temps[1]->isPlaying());

    const float length = SoundManager::allSounds().at("HitBody")->length();
    // Once the clip has run out the objects are gone, so the list is asked for anew and the
    // pointers in temps must not be used any more.
    engine().StepSeconds(length + 0.1);
    EXPECT_TRUE(Temps("HitBody").empty());
}

TEST_F(SoundTest, UncachedNameLoadsOnDemandAndUnknownNameWarns) {
    LogCapture log;
    Make(false);
    // Only the intro, which just played, is cached.
    EXPECT_EQ(SoundManager::allSounds().size(), 1u);
    EXPECT_TRUE(SoundManager::allSounds().contains("sfx_intro"));
    // Loading happens inside the call: the clip is cached and playing without a step.
    SoundManager::Play("reward");
    EXPECT_TRUE(SoundManager::allSounds().contains("reward"));
    EXPECT_EQ(Temps("reward").size(), 1u);

    SoundManager::Play("no_such_sound");
    EXPECT_TRUE(log.Contains(
        LogLevel::Warning,
        "[SoundManager]  There is no sound file with the name [no_such_sound] in any of the "
        "Resources folders.\n Check that the spelling of the fileName (without the extension) is "
        "correct or if the file exists in under a Resources folder"));
    // A failed lookup leaves no empty entry behind in the cache.
    EXPECT_FALSE(SoundManager::allSounds().contains("no_such_sound"));
}

TEST_F(SoundTest, PoolReusesAQuietObjectFirst) {
    SoundManager* sm = Make(true);
    // Make has already run the start, so the new pool size takes effect only through the explicit
    // call that follows.
    sm->soundObjTempList = 2;
    sm->InitSoundObjTempList();
    ASSERT_EQ(SoundManager::soundObjList().size(), 2u);
    // The first two plays occupy the two pooled objects, and the third finds neither quiet.
    SoundManager::Play("reward");
    SoundManager::Play("reward");
    SoundManager::Play("reward"); // both busy: a temporary one
    EXPECT_TRUE(SoundManager::soundObjList()[0].aSource->isPlaying());
    EXPECT_TRUE(SoundManager::soundObjList()[1].aSource->isPlaying());
    EXPECT_EQ(Temps("reward").size(), 1u);
}

TEST_F(SoundTest, MissingFolderIsReported) {
    LogCapture log;
    Make(false);
    // A wrong folder is logged as an error, whereas a wrong sound name gives only a warning.
    SoundManager::LoadAllSounds("NoSuchFolder");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[LoadAllSounds] NoSuchFolder is not correct!?"));
}

TEST_F(SoundTest, SoundToggleMutesWithoutLoadingOrLogging) {
    auto* toggle = GameObject::Create("BtnSound")->AddComponent<Toggle>();
    toggle->SetIsOnWithoutNotify(false);
    LogCapture log;
    // Passing a toggle also avoids the warning about a missing one, which would spoil the count of
    // zero below.
    Make(false, toggle);
    EXPECT_TRUE(SoundManager::allSounds().empty()); // no intro either
    SoundManager::Play("reward");
    // This name would normally give a warning, so a count of zero shows that a muted Play returns
    // before it looks anything up.
    SoundManager::Play("no_such_sound");
    EXPECT_TRUE(SoundManager::allSounds().empty());
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0);
    EXPECT_TRUE(Temps("reward").empty());

    toggle->isOn(true); // switching on clicks
    EXPECT_EQ(Temps("sfx_click").size(), 1u);
}

TEST_F(SoundTest, NoIntroWhileTheMusicIsSwitchedOff) {
    auto* musicToggle = GameObject::Create("BtnMusic")->AddComponent<Toggle>();
    musicToggle->SetIsOnWithoutNotify(false);
    GameObject* obj = GameObject::Create("Music");
    obj->SetActive(false);
    obj->AddComponent<AudioSource>();
    obj->AddComponent<MusicManager>()->musicToggle = musicToggle;
    // The music has to be active before Make, because the intro is decided during the step in
    // there.
    obj->SetActive(true);
    Make(true);
    EXPECT_TRUE(Temps("sfx_intro").empty());
    SoundManager::Play("win"); // effects still play
    EXPECT_EQ(Temps("win").size(), 1u);
}

TEST_F(SoundTest, WithoutAnInstanceNothingPlays) {
    // The check is that the call returns at all with no manager created.
    SoundManager::Play("reward");
    EXPECT_EQ(SoundManager::TAG(), "");
}

} // namespace
