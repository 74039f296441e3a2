#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "audio_test_clips.h"

using namespace audiotest;

namespace {

constexpr float kClickThreshold = 0.005f; // a hard cut of these signals jumps by 0.3 or more

int LastAudibleFrame(const std::vector<float>& s) {
    for (int i = static_cast<int>(s.size()) - 1; i >= 0; --i)
        if (s[i] != 0.0f) return i;
    return -1;
}

struct DurationCase {
    int clipRate;
    float pitch;
    int expectedFrames; // output frames the clip lasts
};

} // namespace

// The clip's length in output frames follows pitch and source rate, both when mixed and when
// merely advanced (the null device).
TEST(Mixer, PitchAndRateSetHowLongAClipLasts) {
    const int n = 4410;
    const DurationCase cases[] = {
        {kRate, 1.0f, n},     {kRate, 0.5f, 2 * n}, {kRate, 2.0f, n / 2},
        {22050, 1.0f, 2 * n}, {48000, 1.0f, 4052},  {22050, 0.5f, 4 * n},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.clipRate << " pitch " << c.pitch);
        auto clip = Dc(0.5f, n, c.clipRate);
        {
            Mixer mixer;
            mixer.Play(clip, {.pitch = c.pitch});
            EXPECT_NEAR(LastAudibleFrame(MixLeft(mixer, 5 * n)), c.expectedFrames - 1, 2);
        }
        {
            Mixer mixer;
            VoiceId id = mixer.Play(clip, {.pitch = c.pitch});
            mixer.Advance(c.expectedFrames - 3);
            EXPECT_TRUE(mixer.Status(id).active);
            mixer.Advance(6);
            EXPECT_FALSE(mixer.Status(id).active);
        }
    }
}

TEST(Mixer, PauseHoldsThePositionAndResumeContinuesFromIt) {
    auto clip = Ramp(kRate);
    Mixer mixer;
    VoiceId id = mixer.Play(clip);
    MixLeft(mixer, 4410);
    const double atPause = mixer.Status(id).position;
    EXPECT_NEAR(atPause, 4410, 1e-6);

    mixer.SetPaused(id, true);
    auto fading = MixLeft(mixer, 441);
    EXPECT_EQ(fading.back(), 0.0f);
    const double held = mixer.Status(id).position;
    EXPECT_LE(held - atPause, kRate * Mixer::kRampSeconds + 1); // only the fade-out moved on

    auto silent = MixLeft(mixer, kRate);
    EXPECT_EQ(mixer.Status(id).position, held);
    EXPECT_TRUE(mixer.Status(id).paused);
    EXPECT_EQ(*std::max_element(silent.begin(), silent.end()), 0.0f);

    mixer.SetPaused(id, false);
    auto resumed = MixLeft(mixer, 441);
    EXPECT_NEAR(resumed.back(), (held + 440) / kRate, 1e-4); // the ramp's value at that frame
    EXPECT_NEAR(mixer.Status(id).position, held + 441, 1e-6);
}

TEST(Mixer, VolumeScalesTheSamplesOnceTheRampIsOver) {
    Mixer mixer;
    VoiceId id = mixer.Play(Dc(0.5f, kRate), {.volume = 0.3f, .loop = true});
    auto start = MixLeft(mixer, 1024);
    EXPECT_FLOAT_EQ(start.back(), 0.15f);

    mixer.SetVolume(id, 0.6f);
    auto louder = MixLeft(mixer, 1024);
    EXPECT_LT(louder.front(), 0.2f); // not at once
    EXPECT_FLOAT_EQ(louder[300], 0.3f);

    mixer.SetGlobalVolume(0.5f);
    EXPECT_FLOAT_EQ(MixLeft(mixer, 1024).back(), 0.15f);
}

TEST(Mixer, OneShotsOverlapAndSum) {
    Mixer mixer;
    auto clip = Dc(0.25f, 4000);
    mixer.Play(clip);
    auto first = MixLeft(mixer, 1000);
    mixer.Play(clip);
    auto both = MixLeft(mixer, 1000);
    EXPECT_FLOAT_EQ(first.back(), 0.25f);
    EXPECT_FLOAT_EQ(both.back(), 0.5f);
    auto tail = MixLeft(mixer, 2800);
    EXPECT_FLOAT_EQ(tail[2500], 0.25f); // the first has ended, the second goes on
    EXPECT_EQ(mixer.ActiveVoices(), 1);
}

TEST(Mixer, LoopWrapsToTheStart) {
    const int n = 1000;
    Mixer mixer;
    VoiceId id = mixer.Play(Ramp(n), {.loop = true});
    auto out = MixLeft(mixer, 2500);
    EXPECT_TRUE(mixer.Status(id).active);
    EXPECT_NEAR(mixer.Status(id).position, 500, 1e-6);
    for (int k = 300; k < 900; k += 50)
        EXPECT_NEAR(out[n + k], out[k], 1e-6) << k;
    for (int k = 300; k < 500; k += 50)
        EXPECT_NEAR(out[2 * n + k], out[k], 1e-6) << k;
    mixer.SetLoop(id, false);
    MixLeft(mixer, n);
    EXPECT_FALSE(mixer.Status(id).active);
}

// Every change of what is heard is a short fade, never a step.
TEST(Mixer, ChangesFadeInsteadOfClicking) {
    struct Case {
        const char* name;
        void (*act)(Mixer&, VoiceId);
        float settled; // the level once the fade is over
    };
    const Case cases[] = {
        {"stop", [](Mixer& m, VoiceId id) { m.Stop(id); }, 0.0f},
        {"pause", [](Mixer& m, VoiceId id) { m.SetPaused(id, true); }, 0.0f},
        {"volume", [](Mixer& m, VoiceId id) { m.SetVolume(id, 0.2f); }, 0.121f},
        {"seek", [](Mixer& m, VoiceId id) { m.SetPosition(id, 0.1 * 10 * kRate); }, 0.105f},
        {"global volume", [](Mixer& m, VoiceId) { m.SetGlobalVolume(0.0f); }, 0.0f},
        {"second voice", [](Mixer& m, VoiceId) { m.Play(Dc(0.15f, kRate)); }, 0.756f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer mixer;
        VoiceId id = mixer.Play(Ramp(10 * kRate), {.position = 0.6 * 10 * kRate});
        auto before = MixLeft(mixer, 512);
        EXPECT_LT(MaxJump(before, 0.0f), kClickThreshold); // the start fades in too
        c.act(mixer, id);
        auto after = MixLeft(mixer, 2048);
        EXPECT_LT(MaxJump(after, before.back()), kClickThreshold);
        EXPECT_NEAR(after.back(), c.settled, 1e-3); // the ramp clip has moved on a little
    }
}

// A pitch of 0 holds the voice where it is and adds nothing; it fades out and back in like a pause.
TEST(Mixer, PitchZeroHoldsTheVoiceSilently) {
    Mixer mixer;
    VoiceId id = mixer.Play(Ramp(10 * kRate), {.loop = true, .position = 0.5 * 10 * kRate});
    auto before = MixLeft(mixer, 1024);

    mixer.SetPitch(id, 0.0f);
    auto fading = MixLeft(mixer, 1024);
    EXPECT_LT(MaxJump(fading, before.back()), kClickThreshold);
    const double held = mixer.Status(id).position;
    for (int b = 0; b < 20; ++b) {
        auto silent = MixLeft(mixer, 1024);
        ASSERT_EQ(*std::max_element(silent.begin(), silent.end()), 0.0f);
    }
    mixer.Advance(kRate);
    EXPECT_EQ(mixer.Status(id).position, held);
    EXPECT_TRUE(mixer.Status(id).active);

    mixer.SetPitch(id, 1.0f);
    auto resumed = MixLeft(mixer, 1024);
    EXPECT_LT(MaxJump(resumed, 0.0f), kClickThreshold);
    EXPECT_NEAR(resumed.back(), (held + 1023) / (10 * kRate), 1e-4);
    EXPECT_NEAR(mixer.Status(id).position, held + 1024, 1e-6);

    // Started at pitch 0: silent and still until the pitch rises.
    VoiceId still = mixer.Play(Dc(0.5f, kRate), {.pitch = 0.0f, .position = 300});
    mixer.Stop(id);
    auto nothing = MixLeft(mixer, 2048);
    EXPECT_EQ(nothing.back(), 0.0f);
    EXPECT_EQ(mixer.Status(still).position, 300);
}

// The game's music stop: volume and pitch fall together to 0 over 1.5 s, one change per frame at
// 60 frames per second, while the device pulls its blocks; then pitch and volume come back and
// the voice stops. The pitch passes values whose frames-to-the-end do not fit an int.
TEST(Mixer, MusicFadeWithPitchFollowingVolumeEndsCleanly) {
    std::vector<std::int16_t> pcm(2 * 3 * 1000 * 1000); // a stereo track of 68 s
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<std::int16_t>(static_cast<int>(i * 7919 % 20000) - 10000);
    auto music = AudioClip::Create("music", kRate, 2, std::move(pcm));
    Mixer mixer;
    VoiceId id = mixer.Play(music, {.loop = true, .position = 1000});
    std::vector<float> block(2 * 1024);
    int pending = 0; // output frames the device owes since the last block
    auto frame = [&] {
        pending += kRate / 60;
        for (; pending >= 1024; pending -= 1024) {
            mixer.Mix(block.data(), 1024);
            for (float v : block)
                ASSERT_TRUE(std::abs(v) <= 1.0f) << v;
        }
    };
    for (int f = 1; f <= 90; ++f) {
        const float left = 1.0f - f / 90.0f;
        const float v = left * left; // the tween's OutQuad from 1 to 0
        mixer.SetVolume(id, v);
        mixer.SetPitch(id, v);
        frame();
    }
    mixer.SetPitch(id, 1.0f);
    mixer.SetVolume(id, 1.0f);
    mixer.Stop(id);
    for (int f = 0; f < 60; ++f)
        frame();
    EXPECT_EQ(mixer.ActiveVoices(), 0);
    EXPECT_EQ(*std::max_element(block.begin(), block.end()), 0.0f);
}

TEST(Mixer, ALoudSumIsBentBelowFullScale) {
    Mixer mixer;
    for (int i = 0; i < 4; ++i)
        mixer.Play(Dc(0.5f, kRate));
    auto loud = MixLeft(mixer, 1024);
    EXPECT_LT(loud.back(), 1.0f);
    EXPECT_GT(loud.back(), 0.9f);
    for (size_t i = 1; i < loud.size(); ++i)
        EXPECT_GE(loud[i], loud[i - 1]); // no fold-back
}

TEST(Mixer, SilentOrMissingClipsAreNotPlayed) {
    Mixer mixer;
    EXPECT_EQ(mixer.Play(nullptr), 0u);
    EXPECT_EQ(mixer.Play(AudioClip::Create("empty", kRate, 1, std::vector<float>{})), 0u);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

// Voices change on one thread while another mixes, as with the device's audio thread.
TEST(Mixer, VoicesChangeSafelyWhileAnotherThreadMixes) {
    Mixer mixer;
    std::atomic<bool> running{true};
    std::thread audio([&] {
        std::vector<float> block(2 * 256);
        while (running) {
            mixer.Mix(block.data(), 256);
            std::this_thread::sleep_for(std::chrono::microseconds(50)); // a device waits between blocks
        }
    });
    auto clip = Dc(0.1f, 2000);
    for (int i = 0; i < 3000; ++i) {
        VoiceId id = mixer.Play(clip, {.loop = i % 3 == 0});
        mixer.SetVolume(id, 0.5f);
        mixer.SetPosition(id, i % 1000);
        if (i % 2 == 0) mixer.Stop(id);
    }
    running = false;
    audio.join();
    EXPECT_LE(mixer.ActiveVoices(), Mixer::kMaxVoices);
}
