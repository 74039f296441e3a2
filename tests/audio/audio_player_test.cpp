/*
 * Checks how a player's settings and calls show up in the voices of a Mixer, then how the global
 * audio layer and its device behave without sound hardware. The player tests share a mixer with
 * the player and pull blocks by hand, so expected times follow from the number of frames mixed.
 * The last two tests pass elapsed seconds to Update instead, which moves playback on with the null
 * device.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio_test_clips.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/Log.h"

using namespace audiotest;

namespace {
// One output frame in seconds, the tolerance for times worked out from a count of mixed frames.
constexpr float kFrame = 1.0f / kRate;
}

TEST(AudioPlayer, TimeStartsPlayAndStopRewinds) {
    auto mixer = std::make_shared<Mixer>();
    AudioPlayer player(mixer);
    player.clip(Ramp(kRate));
    player.time(0.5f);
    EXPECT_FALSE(player.isPlaying());
    EXPECT_FLOAT_EQ(player.time(), 0.5f);

    player.Play();
    EXPECT_TRUE(player.isPlaying());
    // 4410 frames at 44100 Hz are 0.1 s, so 0.5 becomes 0.6.
    MixLeft(*mixer, 4410);
    EXPECT_NEAR(player.time(), 0.6f, kFrame);

    player.Stop();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.time(), 0.0f);
    player.Play();
    MixLeft(*mixer, 441);
    EXPECT_NEAR(player.time(), 0.01f, kFrame);

    MixLeft(*mixer, kRate); // runs off the end
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(player.time(), 0.0f);
}

TEST(AudioPlayer, PauseResumesWhereItWas) {
    auto mixer = std::make_shared<Mixer>();
    AudioPlayer player(mixer);
    player.clip(Ramp(kRate));
    player.UnPause(); // nothing paused: does not start
    EXPECT_FALSE(player.isPlaying());

    player.Play();
    MixLeft(*mixer, 4410);
    player.Pause();
    EXPECT_FALSE(player.isPlaying());
    EXPECT_NEAR(player.time(), 0.1f, kFrame);
    // Mixes a full second, in which an unpaused one-second clip would run out. Only the short fade
    // after Pause may move the position, hence the 6 ms allowed below.
    MixLeft(*mixer, kRate);
    const float held = player.time();
    EXPECT_NEAR(held, 0.1f, 0.006f);

    player.Play(); // on a paused source: resumes rather than restarts
    EXPECT_TRUE(player.isPlaying());
    MixLeft(*mixer, 441);
    EXPECT_NEAR(player.time(), held + 0.01f, kFrame);
}

TEST(AudioPlayer, OneShotsFollowTheSourceVolumeAndStop) {
    auto mixer = std::make_shared<Mixer>();
    AudioPlayer player(mixer);
    auto shot = Dc(0.25f, kRate);
    player.PlayOneShot(shot);
    player.PlayOneShot(shot, 2.0f);
    EXPECT_TRUE(player.isPlaying());
    // The shots sum to 0.25 + 2 * 0.25 = 0.75. The last frame is read because the gain ramps up at
    // the start of the block.
    EXPECT_FLOAT_EQ(MixLeft(*mixer, 1024).back(), 0.75f);

    player.volume(0.4f);
    EXPECT_FLOAT_EQ(MixLeft(*mixer, 1024).back(), 0.3f);
    player.mute(true);
    EXPECT_EQ(MixLeft(*mixer, 1024).back(), 0.0f);
    EXPECT_TRUE(player.isPlaying()); // muted, still going
    player.mute(false);
    EXPECT_FLOAT_EQ(MixLeft(*mixer, 1024).back(), 0.3f);

    player.Stop();
    EXPECT_FALSE(player.isPlaying());
    // This block takes up the fade-out, so the next one must be silent.
    MixLeft(*mixer, 1024);
    EXPECT_EQ(MixLeft(*mixer, 16).back(), 0.0f);
}

TEST(AudioPlayer, DestroyingThePlayerFadesItsVoicesOut) {
    auto mixer = std::make_shared<Mixer>();
    auto clip = Dc(0.5f, kRate);
    float last = 0.0f;
    {
        AudioPlayer player(mixer);
        player.clip(clip);
        player.loop(true);
        player.Play();
        player.PlayOneShot(clip);
        last = MixLeft(*mixer, 512).back();
    }
    // Voices that are fading out no longer count as active, though the next block still carries
    // their tail.
    EXPECT_EQ(mixer->ActiveVoices(), 0);
    auto tail = MixLeft(*mixer, 1024); // the clip outlives the player while it fades
    // Starting from the last level heard before destruction makes a step at the block boundary
    // count too.
    EXPECT_LT(MaxJump(tail, last), 0.01f);
    EXPECT_EQ(tail.back(), 0.0f);
}

// Headless, the frame loop's time moves playback on, so state and position can be watched.
TEST(AudioFacade, HeadlessPlaybackAdvancesWithFrameTime) {
    Audio::Init(true);
    ASSERT_NE(Audio::mixer(), nullptr);
    ASSERT_TRUE(Audio::device()->isNull());
    {
        AudioPlayer player;
        player.clip(Ramp(kRate));
        player.Play();
        for (int frame = 0; frame < 30; ++frame)
            Audio::Update(1.0 / 60.0);
        EXPECT_TRUE(player.isPlaying());
        EXPECT_NEAR(player.time(), 0.5f, kFrame);
        Audio::Update(0.6);
        EXPECT_FALSE(player.isPlaying());

        player.Play();
        Audio::Shutdown(); // the source just falls silent
        EXPECT_FALSE(player.isPlaying());
        player.Play();
        player.volume(0.5f);
    }
    EXPECT_EQ(Audio::mixer(), nullptr);
}

TEST(AudioFacade, ALostDeviceFallsBackToTheNullDevice) {
    // SDL reads this when its audio starts, so it has to be set before the device is built.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto mixer = std::make_shared<Mixer>();
    LogCapture log;
    AudioDevice device(mixer, false);
    if (device.isNull()) GTEST_SKIP() << "no SDL dummy audio driver";
    AudioPlayer player(mixer);
    player.clip(Ramp(kRate));
    player.Play();

    device.OnDeviceRemoved(device.deviceId() + 1); // someone else's device
    EXPECT_FALSE(device.isNull());
    device.OnDeviceRemoved(device.deviceId());
    EXPECT_TRUE(device.isNull());
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1);

    // Read back rather than taken as 0, since the SDL device may have pulled blocks by now.
    const float before = player.time();
    device.Update(0.25);
    EXPECT_NEAR(player.time(), before + 0.25f, kFrame);
    EXPECT_TRUE(player.isPlaying());
}
