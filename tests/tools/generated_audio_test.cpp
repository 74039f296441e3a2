// Checks the clips sfxgen writes into the build tree: the names the game asks for exist, they
// decode in the formats the mixer expects, and they are clean (no clicks at the edges, no DC,
// headroom below full scale, not harsh). Music must loop without a seam.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The macro is set by the build, so the tests read the freshly generated clips.
const fs::path kResources = STARFALL_TEST_RESOURCES;

// One decoded sound file, as Load fills it. The lists in channel are equally long, since Load only
// accepts whole frames.
struct Clip {
    int rate = 0;
    int channels = 0;
    int format = 0;
    std::vector<std::vector<float>> channel; // de-interleaved
    // The empty case returns early, which also avoids dividing by a rate that is still 0. With
    // 22050 samples at 44100 the answer is 0.5.
    double Seconds() const { return channel.empty() ? 0.0 : static_cast<double>(channel[0].size()) / rate; }
};

// Decodes a whole file to floats. The clip is written only after every check has passed, so on
// false it still holds what the caller had in it. True promises at least one channel with at least
// one sample, which Measure, front() and back() depend on.
bool Load(const fs::path& path, Clip& clip) {
    SF_INFO info{};
    // A unique_ptr skips its deleter for a null pointer, so sf_close runs only on a file that did
    // open.
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(path.c_str(), SFM_READ, &info), sf_close);
    if (!file || info.channels < 1 || info.frames <= 0) return false;
    // libsndfile counts one sample per channel as one frame, so a stereo file needs twice as many
    // floats as frames.
    std::vector<float> frames(static_cast<size_t>(info.frames * info.channels));
    // A short read means a truncated or damaged file and counts as a failure, not as a shorter
    // clip.
    if (sf_readf_float(file.get(), frames.data(), info.frames) != info.frames) return false;
    clip.rate = info.samplerate;
    clip.channels = info.channels;
    clip.format = info.format;
    clip.channel.assign(static_cast<size_t>(info.channels), {});
    // Samples arrive interleaved: in stereo, indexes 0, 2, 4 go to channel 0 and 1, 3, 5 to
    // channel 1.
    for (size_t i = 0; i < frames.size(); ++i)
        clip.channel[i % static_cast<size_t>(info.channels)].push_back(frames[i]);
    return true;
}

// Levels are linear, with 1.0 as full scale; the tests pass them through Db before comparing with
// decibel limits.
struct Stats {
    float peak = 0.0f;
    double mean = 0.0;
    double rms = 0.0;
    double brightHz = 0.0; // frequency of a sine with the same slope-to-level ratio
};

// Gathers everything in one pass over a single channel. The input must not be empty, because the
// mean and the rms divide by its size.
Stats Measure(const std::vector<float>& x) {
    Stats s;
    double sum = 0.0, energy = 0.0, slope = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        s.peak = std::max(s.peak, std::abs(x[i]));
        sum += x[i];
        energy += static_cast<double>(x[i]) * x[i];
        // The first sample has no predecessor, so n samples give n - 1 steps.
        if (i > 0) slope += static_cast<double>(x[i] - x[i - 1]) * (x[i] - x[i - 1]);
    }
    s.mean = sum / static_cast<double>(x.size());
    s.rms = std::sqrt(energy / static_cast<double>(x.size()));
    // For a sine of frequency f, the rms step between samples is 2 sin(pi f / 44100) times its rms
    // level, so half the ratio is that sine. A half ratio of 0.5 gives asin = pi / 6 and so 7350
    // Hz. Silence counts as 0 Hz, and min keeps rounding from pushing asin out of its domain.
    double ratio = energy > 0.0 ? std::min(1.0, std::sqrt(slope / energy) / 2.0) : 0.0;
    s.brightHz = 44100.0 / M_PI * std::asin(ratio);
    return s;
}

// For amplitudes, hence the factor 20: 0.5 is about -6 dB. The floor of 1e-9 turns silence into
// -180 dB instead of minus infinity.
double Db(double v) {
    return 20.0 * std::log10(std::max(v, 1e-9));
}

// The effects the game asks for by name, and the extra ones the scenes may bind.
const std::vector<std::string> kGameEffects{"sfx_intro",
                                            "sfx_click",
                                            "win",
                                            "HitBody",
                                            "Die",
                                            "You Lose",
                                            "reward",
                                            "sfx_type",
                                            "sfx_timer_0",
                                            "sfx_timer_1",
                                            "sfx_score_loop",
                                            "sfx_score_stop",
                                            "sfx_crowd_oohs_01",
                                            "sfx_crowd_oohs_02",
                                            "sfx_crowd_oohs_03",
                                            "sfx_crowd_applause_01",
                                            "sfx_crowd_applause_02",
                                            "sfx_crowd_applause_03"};
const std::vector<std::string> kSceneEffects{
    "sfx_notification",  "sfx_error",      "sfx_unlock",    "sfx_popup_open", "sfx_popup_close",
    "sfx_countdown",     "sfx_go",         "sfx_purchase",  "sfx_coin",       "sfx_coin_fly",
    "sfx_meteor_ground", "sfx_wheel_tick", "sfx_wheel_win", "sfx_gift_open"};
const std::vector<std::string> kTracks{"menu", "battle"};

TEST(GeneratedAudio, EveryNamedEffectIsAMonoPcmWav) {
    std::vector<std::string> names = kGameEffects;
    names.insert(names.end(), kSceneEffects.begin(), kSceneEffects.end());
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        Clip clip;
        ASSERT_TRUE(Load(kResources / "Sounds" / (name + ".wav"), clip));
        EXPECT_EQ(clip.rate, 44100);
        EXPECT_EQ(clip.channels, 1);
        // One integer holds both the container and the sample encoding, so each is masked out
        // before comparing.
        EXPECT_EQ(clip.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV);
        EXPECT_EQ(clip.format & SF_FORMAT_SUBMASK, SF_FORMAT_PCM_16);
    }
}

// Walks the folder rather than the name lists, so a clip that no list mentions is held to the same
// limits.
TEST(GeneratedAudio, EffectsAreShortCleanAndLevelled) {
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(kResources / "Sounds")) {
        if (entry.path().extension() != ".wav") continue;
        ++seen;
        SCOPED_TRACE(entry.path().filename().string());
        Clip clip;
        ASSERT_TRUE(Load(entry.path(), clip));
        const auto& x = clip.channel[0];
        Stats s = Measure(x);
        EXPECT_GT(clip.Seconds(), 0.02);
        EXPECT_LT(clip.Seconds(), 3.5);
        // The peak must lie between about 0.32 and 0.75 of full scale.
        EXPECT_LT(Db(s.peak), -2.5) << "no headroom";
        EXPECT_GT(Db(s.peak), -10.0) << "too quiet";
        EXPECT_LT(std::abs(s.mean), 0.002) << "DC offset";
        EXPECT_LT(std::abs(x.front()), 0.002f) << "click at the start";
        EXPECT_LT(std::abs(x.back()), 0.002f) << "click at the end";
        EXPECT_LT(s.brightHz, 6000.0) << "harsh";
    }
    // Without this an empty folder would pass, as the loop would check nothing. Extra clips are
    // allowed, so it is a lower bound.
    EXPECT_GE(seen, static_cast<int>(kGameEffects.size() + kSceneEffects.size()));
}

TEST(GeneratedAudio, MusicTracksAreLongStereoVorbisLoops) {
    for (const auto& id : kTracks) {
        SCOPED_TRACE(id);
        Clip clip;
        ASSERT_TRUE(Load(kResources / "tracks" / (id + ".ogg"), clip));
        EXPECT_EQ(clip.rate, 44100);
        // Fatal, unlike the rate check, because the loop below judges each channel by itself.
        ASSERT_EQ(clip.channels, 2);
        EXPECT_EQ(clip.format & SF_FORMAT_TYPEMASK, SF_FORMAT_OGG);
        EXPECT_EQ(clip.format & SF_FORMAT_SUBMASK, SF_FORMAT_VORBIS);
        EXPECT_GE(clip.Seconds(), 60.0) << "the track loader rejects shorter clips";
        for (const auto& x : clip.channel) {
            Stats s = Measure(x);
            EXPECT_LT(Db(s.peak), -2.0);
            EXPECT_GT(Db(s.peak), -6.0);
            EXPECT_GT(Db(s.rms), -26.0) << "too quiet";
            EXPECT_LT(std::abs(s.mean), 0.002) << "DC offset";
            EXPECT_LT(s.brightHz, 6000.0) << "harsh";

            // The step from the last sample back to the first must look like the steps just
            // before and after it, and the level must carry on across the seam rather than dip.
            size_t near = static_cast<size_t>(clip.rate) / 200;
            // At 44100 the window is 220 samples, or 5 ms, on either side of the seam; local
            // becomes the largest step found in it.
            float local = 0.0f;
            for (size_t i = 1; i < near; ++i) {
                local = std::max(local, std::abs(x[i] - x[i - 1]));
                // Counts back from the end: i = 1 compares the last sample with the one before it.
                local = std::max(local, std::abs(x[x.size() - i] - x[x.size() - i - 1]));
            }
            // The seam may be up to half as large again as the largest nearby step. Comparing with
            // local rather than a fixed limit lets loud, fast passages loop without a false alarm.
            EXPECT_LE(std::abs(x.back() - x.front()), 1.5f * local) << "click at the loop point";
            size_t half = static_cast<size_t>(clip.rate) / 2;
            // Half a second from each end, 22050 samples at 44100; the braces copy the range into
            // a temporary vector for Measure.
            double head = Measure({x.begin(), x.begin() + static_cast<long>(half)}).rms;
            double tail = Measure({x.end() - static_cast<long>(half), x.end()}).rms;
            // 6 dB is about a factor of two in rms, in either direction.
            EXPECT_LT(std::abs(Db(head) - Db(tail)), 6.0) << "level jumps at the loop point";
        }
    }
}

} // namespace
