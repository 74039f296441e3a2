// The mixer under every pitch, clip rate and device rate it can be handed: the output stays finite
// and within the voice's volume, and a voice never reads or stands outside its clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "audio_test_clips.h"

using namespace audiotest;

namespace {

constexpr float kVolume = 0.5f; // one voice below the soft clip's knee: the output is linear
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// At the music fade's pitch of 0.000833, frames-to-the-end over the step passes INT_MAX from
// about 1.8 million frames left.
constexpr int kLongFrames = 1 << 21;
constexpr int kBlocks[] = {1024, 1, 512, 37, 256, 3, 777, 300}; // every fourth one advanced, not mixed

// A full-scale sawtooth in [-1, 1], repeated, so that long clips are quick to make.
std::shared_ptr<AudioClip> Saw(int frames, int channels, bool int16, int rate) {
    const size_t count = static_cast<size_t>(frames) * channels;
    auto fill = [count](auto& s, float scale) {
        s.resize(count);
        for (size_t i = 0; i < count; ++i)
            s[i] = i < 201 ? static_cast<float>(static_cast<int>(i * 37 % 201) - 100) / 100.0f * scale
                           : s[i - 201];
    };
    if (int16) {
        std::vector<std::int16_t> s;
        fill(s, 32767.0f);
        return AudioClip::Create("saw", rate, channels, std::move(s));
    }
    std::vector<float> s;
    fill(s, 1.0f);
    return AudioClip::Create("saw", rate, channels, std::move(s));
}

struct Case {
    std::shared_ptr<AudioClip> clip;
    int deviceRate;
    float pitch;
    bool viaSetPitch; // started at pitch 1, then changed (SetPitch has its own checks)
    bool loop;
    double start;
};

// Mixes and advances many blocks; returns the first fault seen, empty when there is none.
std::string RunCase(const Case& c) {
    const int n = c.clip->samples();
    Mixer mixer(c.deviceRate);
    VoiceId id = mixer.Play(
        c.clip,
        {.volume = kVolume, .pitch = c.viaSetPitch ? 1.0f : c.pitch, .loop = c.loop, .position = c.start});
    if (id == 0) return "not played";
    if (c.viaSetPitch) mixer.SetPitch(id, c.pitch);
    const double first = mixer.Status(id).position;

    // What the pitch should become: NaN and inf are refused, the rest clamped to 0..3.
    const float applied = std::isfinite(c.pitch) ? std::clamp(c.pitch, 0.0f, 3.0f) : 1.0f;
    const double step = static_cast<double>(applied) * c.clip->frequency() / c.deviceRate;
    const double framesToEnd = step > 0.0 ? (n - first) / step : std::numeric_limits<double>::infinity();

    std::vector<float> out(2 * 1024 + 2); // one frame more, to see a write past the end
    long long elapsed = 0;
    for (int b = 0; b < 12; ++b) {
        const int frames = kBlocks[b % std::size(kBlocks)];
        std::ostringstream where;
        where << "block " << b << " (" << frames << " frames, " << elapsed << " before): ";
        if (b % 4 == 3) {
            mixer.Advance(frames); // the null device's walk
        } else {
            std::fill_n(out.begin(), 2 * frames + 2, 123.0f);
            mixer.Mix(out.data(), frames);
            const float* o = out.data();
            const float bound = applied == 0.0f ? 0.0f : kVolume * 1.0001f; // a held voice is silent
            for (int i = 0; i < 2 * frames; ++i)
                if (!(std::fabs(o[i]) <= bound)) // NaN fails this too
                    return where.str() + "sample " + std::to_string(o[i]) + " at " + std::to_string(i);
            if (out[2 * frames] != 123.0f) return where.str() + "wrote past the frames asked for";
        }
        elapsed += frames;
        const VoiceStatus s = mixer.Status(id);
        if (s.active && !(s.position >= 0.0 && s.position < n))
            return where.str() + "position " + std::to_string(s.position) + " outside the clip";
        if (applied == 0.0f && (!s.active || s.position != first)) return where.str() + "a held voice moved";
        if (!c.loop && step > 1e-3) {
            // A one-shot ends in the frame that crosses its end (fixed point may lag a hair).
            if (s.active && elapsed > framesToEnd * (1 + 1e-6) + 2) return where.str() + "still playing";
            if (!s.active && elapsed < framesToEnd * (1 - 1e-6) - 2) return where.str() + "ended early";
        }
        if (c.loop && applied > 0.0f && !s.active) return where.str() + "a loop ended";
    }
    return {};
}

} // namespace

TEST(MixerExtremes, AnyPitchAndRateKeepsTheVoiceInItsClipAndTheOutputBounded) {
    const float pitches[] = {0.0f, 1e-12f, 0.000833f, 0.5f, 1.0f, 3.0f, 7.0f, kNaN, kInf, -1.0f};
    const struct {
        int clip, device;
    } rates[] = {{8000, 44100},  {22050, 44100}, {44100, 44100}, {48000, 44100}, {192000, 44100},
                 {192000, 8000}, {8000, 192000}, {44100, 1}}; // the last: a step of 132300 frames
    const struct {
        int channels;
        bool int16;
    } layouts[] = {{1, true}, {2, true}, {1, false}, {2, false}};
    const int lengths[] = {1, 2, 1000, kLongFrames};
    int failures = 0;
    for (const auto& r : rates) {
        for (const auto& layout : layouts) {
            for (int n : lengths) {
                const auto clip = Saw(n, layout.channels, layout.int16, r.clip);
                for (float pitch : pitches) {
                    for (int variant = 0; variant < 8; ++variant) {
                        const bool viaSet = variant & 1, loop = variant & 2, atEnd = variant & 4;
                        const Case c{clip, r.device, pitch, viaSet, loop, atEnd ? n - 0.25 : 0.0};
                        const std::string fault = RunCase(c);
                        if (fault.empty()) continue;
                        ADD_FAILURE()
                            << "clip " << r.clip << " Hz on " << r.device << " Hz, " << layout.channels
                            << " ch " << (layout.int16 ? "int16" : "float") << ", " << n << " frames from "
                            << c.start << ", pitch " << pitch << (c.viaSetPitch ? " (set)" : "")
                            << (c.loop ? ", loop" : "") << ": " << fault;
                        if (++failures >= 20) return;
                    }
                }
            }
        }
    }
}

// A start or seek anywhere, even outside the clip, lands inside it.
TEST(MixerExtremes, StartsAndSeeksOutsideTheClipLandInsideIt) {
    const int n = 500;
    const double positions[] = {-5.0,     -1e300,       n,        n + 10.0, 1e300,
                                n - 1e-9, std::nan(""), HUGE_VAL, -HUGE_VAL};
    for (double at : positions) {
        for (bool loop : {false, true}) {
            SCOPED_TRACE(testing::Message() << "position " << at << (loop ? " loop" : ""));
            const auto clip = Saw(n, 2, true, kRate);
            Mixer mixer;
            VoiceId started = mixer.Play(clip, {.volume = kVolume, .loop = loop, .position = at});
            VoiceId sought = mixer.Play(clip, {.volume = kVolume, .loop = loop, .position = 100});
            mixer.SetPosition(sought, at);
            for (VoiceId id : {started, sought}) {
                const VoiceStatus s = mixer.Status(id);
                ASSERT_TRUE(s.active);
                EXPECT_GE(s.position, 0.0);
                EXPECT_LT(s.position, n);
            }
            std::vector<float> out(2 * 1024);
            for (int b = 0; b < 4; ++b) {
                mixer.Mix(out.data(), 1024);
                for (float v : out)
                    ASSERT_TRUE(std::isfinite(v) && std::abs(v) <= 2 * kVolume) << v;
            }
        }
    }
}

// Float clips may come from files holding NaN or inf: those samples are silence, and the other
// voices stay audible. Voices too loud for a float still give a bounded output.
TEST(MixerExtremes, NonFiniteSamplesAndHugeVolumesDoNotPoisonTheMix) {
    {
        auto broken = AudioClip::Create("broken", kRate, 2, std::vector<float>{kNaN, kInf, -kInf, kNaN});
        Mixer mixer;
        mixer.Play(broken, {.loop = true});
        mixer.Play(Dc(0.25f, kRate), {.loop = true});
        auto out = MixLeft(mixer, 4096);
        EXPECT_FLOAT_EQ(out.back(), 0.25f);
    }
    {
        Mixer mixer;
        mixer.Play(Dc(1e38f, kRate), {.volume = 1e38f, .loop = true});
        mixer.Play(Dc(-1e38f, kRate), {.volume = 1e38f, .loop = true});
        mixer.Play(Dc(0.25f, kRate), {.volume = 1e30f, .loop = true});
        for (float v : MixLeft(mixer, 4096))
            ASSERT_TRUE(std::isfinite(v) && std::abs(v) <= 1.0f) << v;
    }
}
