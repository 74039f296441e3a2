// The music player on the null audio device: confirmed starts, the stop with a falling pitch,
// pause and resume, and the track API.
#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/ui/Toggle.h"
#include "game/audio/MusicManager.h"
#include "game/core/GameStateManager.h"
#include "support/engine_fixture.h"

namespace {

// Builds a mono sine in memory, so no file is needed. 20 seconds at 8000 Hz make 160000 samples; a
// phase step of 0.3 radians per sample is a tone of about 382 Hz. Fractions of a sample are cut
// off by the cast.
std::shared_ptr<AudioClip> Tone(const char* name, float seconds) {
    const int rate = 8000;
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.2f * std::sin(static_cast<float>(i) * 0.3f);
    return AudioClip::Create(name, rate, 1, std::move(s));
}

// The engine is given the address of the audio member, which is destroyed before the base fixture,
// so TearDown has to take the system out first. The source and the manager share one object.
class MusicTest : public EngineFixture {
  protected:
    void SetUp() override {
        engine().AddSystem(&audio);
        GameObject::Create("GameStateManager")->AddComponent<GameStateManager>();
        GameObject* obj = GameObject::Create("Music");
        source = obj->AddComponent<AudioSource>();
        music = obj->AddComponent<MusicManager>();
        engine().Step();
    }
    void TearDown() override { engine().RemoveSystem(&audio); }

    // Starts `clip` through Init and waits for the confirmation.
    void StartPlaying(std::shared_ptr<AudioClip> clip) {
        int answers = 0;
        bool started = false;
        // The callback writes to locals by reference, so the helper waits for the answer before it
        // returns; 600 caps that wait. The counter also catches a callback that fires twice.
        MusicManager::Init([&](bool ok) { ++answers, started = ok; }, clip, true, 0.25f);
        engine().StepUntil([&] { return answers > 0; }, 600);
        ASSERT_EQ(answers, 1);
        ASSERT_TRUE(started);
        // Lets the volume settle at 0.75, the level from which the tests measure their fades. A
        // failed ASSERT in here leaves only this helper, not the calling test.
        engine().StepSeconds(0.6);
        ASSERT_FLOAT_EQ(source->volume(), 0.75f);
    }

    AudioSystem audio{true};
    AudioSource* source = nullptr;
    MusicManager* music = nullptr;
};

TEST_F(MusicTest, ConfirmedStartFadesUpToMaxVolume) {
    auto clip = Tone("menu", 20);
    std::vector<std::string> changed;
    MusicManager::ClipChangedDelegate onChanged(this, [&](const std::string& n) { changed.push_back(n); });
    // Subscribed before the start so that its notification is caught. The event is static and the
    // delegate writes to a local vector, hence the removal at the end of the test.
    MusicManager::OnClipChanged.Add(onChanged);
    StartPlaying(clip);
    EXPECT_TRUE(MusicManager::IsPlaying());
    EXPECT_EQ(MusicManager::AudioClip(), clip);
    EXPECT_TRUE(source->loop());
    EXPECT_EQ(changed, (std::vector<std::string>{"menu"}));
    MusicManager::OnClipChanged.Remove(onChanged);
}

TEST_F(MusicTest, StopWithPitchSlowsDownThenLeavesTheSourceReady) {
    StartPlaying(Tone("battle", 20));
    int done = 0;
    MusicManager::Stop([&] { ++done; }, true, 1.5f);
    // Half of the 1.5 seconds: the source still plays, quieter than 0.75, and the callback has not
    // come yet. During the fall the pitch has the same value as the volume.
    engine().StepSeconds(0.75);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(source->volume(), 0.75f);
    EXPECT_FLOAT_EQ(source->pitch(), source->volume());
    EXPECT_EQ(done, 0);

    // 0.75 + 0.9 = 1.65 seconds, just past the end of the fade. By then pitch and volume are back
    // at 1 and 0.75, so the next start does not inherit the faded values.
    engine().StepSeconds(0.9);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->pitch(), 1);
    EXPECT_FLOAT_EQ(source->volume(), 0.75f);
}

TEST_F(MusicTest, StopWhilePausedAnswersAtOnceAndKeepsThePause) {
    StartPlaying(Tone("battle", 20));
    MusicManager::Pause();
    int done = 0;
    // A paused source has nothing to fade, so the callback arrives inside the call, before any
    // step, and the 1.5 seconds are not used.
    MusicManager::Stop([&] { ++done; }, true, 1.5f);
    EXPECT_EQ(done, 1);
    engine().StepSeconds(2);
    EXPECT_FLOAT_EQ(source->volume(), 0.75f);
    // Playback resumes at once but from silence, and the volume climbs back to 0.75 over the given
    // second; the 1.1 seconds below step past its end.
    MusicManager::UnPause(1);
    EXPECT_TRUE(source->isPlaying()); // it was paused, not stopped
    EXPECT_FLOAT_EQ(source->volume(), 0);
    engine().StepSeconds(1.1);
    EXPECT_FLOAT_EQ(source->volume(), 0.75f);
}

TEST_F(MusicTest, StartThatNeverPlaysReportsFailure) {
    LogCapture log;
    int answers = 0;
    // Starts as true so that only the callback can make it false.
    bool started = true;
    MusicManager::Play([&](bool ok) { ++answers, started = ok; }, 0, true, 0.5f, 0); // no clip on the source
    // Just over the five seconds that a start has to be confirmed; the failure is then reported
    // once, to the callback and to the log.
    engine().StepSeconds(5.2);
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(started);
    EXPECT_TRUE(log.Contains("Play Music failed!"));
}

TEST_F(MusicTest, DelayedPlayIsCancelledByTheNextAnimation) {
    source->clip(Tone("menu", 20));
    int answers = 0;
    // The last argument delays the start by half a second. The fade at 0.2 seconds comes before
    // it, and the further second runs well past the moment it was due. A cancelled start gives no
    // answer at all, not even a failure.
    MusicManager::Play([&](bool) { ++answers; }, 0, true, 0.5f, 0.5f);
    engine().StepSeconds(0.2);
    MusicManager::FadeOut(nullptr, 0.1f); // same tween id: the pending start goes
    engine().StepSeconds(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(answers, 0);
}

TEST_F(MusicTest, LoadKnowsTheCurrentTrackAndReportsMissingOnes) {
    StartPlaying(Tone("battle", 20));
    std::vector<FileStatus> statuses;
    std::shared_ptr<AudioClip> got;
    auto collect = [&](std::shared_ptr<AudioClip> c, FileStatus s) {
        got = std::move(c);
        statuses.push_back(s);
    };
    // The current track is answered while the routine is being started: the status is checked with
    // no step between, and the clip is the one already playing.
    music->StartRoutine(MusicManager::Load(collect, "battle", "", true, false));
    EXPECT_EQ(statuses, (std::vector<FileStatus>{FileStatus::Success}));
    EXPECT_EQ(got, MusicManager::AudioClip());

    statuses.clear();
    music->StartRoutine(MusicManager::Load(collect, "no_such_track", "", true, false));
    // A missing track takes some frames to be answered. The callback then gets a null clip with
    // NotFound, while the music already playing is left alone.
    engine().StepUntil([&] { return !statuses.empty(); }, 120);
    EXPECT_EQ(statuses, (std::vector<FileStatus>{FileStatus::NotFound}));
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(MusicManager::AudioClip()->name(), "battle");
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(MusicTest, LoadSwitchesToAShippedTrack) {
    StartPlaying(Tone("battle", 20));
    GameStateManager::Idle();
    std::shared_ptr<AudioClip> got;
    // Starts as Fail so that Success has to come from the callback.
    FileStatus status = FileStatus::Fail;
    music->StartRoutine(MusicManager::Load(
        [&](std::shared_ptr<AudioClip> c, FileStatus s) {
            got = std::move(c);
            status = s;
        },
        "menu", "", true, false));
    // Waits for a clip, not merely an answer, so a null result would run into the cap and fail the
    // assertion below.
    engine().StepUntil([&] { return got != nullptr; }, 600);
    EXPECT_EQ(status, FileStatus::Success);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->name(), "menu");
    EXPECT_GE(got->length(), 60);
    EXPECT_EQ(source->clip(), got);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(MusicTest, ToggleFlippedOffAndOnQuicklyEndsAtFullVolume) {
    auto* toggle = GameObject::Create("BtnMusic")->AddComponent<Toggle>();
    // The manager from SetUp has no toggle, so a second one is built with its toggle assigned
    // before activation. The fixture's source and music are repointed to it because StartPlaying
    // checks the volume through them.
    GameObject* obj = GameObject::Create("Music2");
    obj->SetActive(false);
    source = obj->AddComponent<AudioSource>();
    music = obj->AddComponent<MusicManager>();
    music->musicToggle = toggle;
    obj->SetActive(true);
    engine().Step();
    StartPlaying(Tone("battle", 20));

    toggle->isOn(false);
    EXPECT_FALSE(MusicManager::IsOn());
    // Caught in the middle of the fade-out, strictly between silence and 0.75.
    engine().StepSeconds(0.25);
    EXPECT_LT(source->volume(), 0.75f);
    EXPECT_GT(source->volume(), 0);
    toggle->isOn(true); // the fade-in stops the fade-out first
    engine().StepSeconds(0.15);
    EXPECT_FLOAT_EQ(source->volume(), 0.75f);
    // A second look later on: a fade-out still running behind the fade-in would have pulled the
    // volume down again by now.
    engine().StepSeconds(0.5);
    EXPECT_FLOAT_EQ(source->volume(), 0.75f);
    EXPECT_TRUE(source->isPlaying());

    // Started while switched off, the music plays on silently.
    toggle->isOn(false);
    engine().StepSeconds(0.6);
    int answers = 0;
    // Adding the bool counts successful answers only, so 1 means a single confirmed start, even
    // though the volume stays at 0.
    MusicManager::Play([&](bool ok) { answers += ok; }, 0, true, 0.5f, 0);
    engine().StepSeconds(1);
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->volume(), 0);
}

} // namespace
