// Streamed music plays the samples a whole-decoded clip would, through chunk boundaries, loops,
// fades, the pitch-0 hold, pauses and seeks; a decoder that stalls never stalls the mixer; and
// with the null device nothing is decoded while the playing position keeps time.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "audio_test_clips.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioStream.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "support/engine_fixture.h"

using namespace audiotest;
namespace fs = std::filesystem;

namespace {

constexpr int kBlock = 1024;

// Interleaved samples in memory, read through the decoder seam; an optional gate holds Read
// until frames are granted, as a slow disk or a slow codec would.
struct Source {
    std::vector<float> samples;
    int channels = 1;
    std::atomic<long> granted{-1}; // frames Read may still hand out; -1 is no limit
    std::atomic<int> opened{0};
    std::atomic<bool> waiting{false};
};

class MemoryDecoder : public AudioDecoder {
  public:
    explicit MemoryDecoder(std::shared_ptr<Source> s) : src_(std::move(s)), s_(*src_) {}
    long Read(float* out, int frames) override {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (s_.granted.load() == 0 && std::chrono::steady_clock::now() < deadline) {
            s_.waiting = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        s_.waiting = false;
        const long total = static_cast<long>(s_.samples.size()) / s_.channels;
        long n = std::min<long>(frames, total - at_);
        if (long g = s_.granted.load(); g >= 0) {
            n = std::min(n, g);
            s_.granted -= n;
        }
        std::copy_n(s_.samples.begin() + at_ * s_.channels, n * s_.channels, out);
        at_ += n;
        return n;
    }
    bool Seek(std::int64_t frame) override {
        at_ = static_cast<long>(frame);
        return true;
    }

  private:
    std::shared_ptr<Source> src_; // the worker may still be reading after a test lets go
    Source& s_;
    long at_ = 0;
};

std::shared_ptr<AudioClip> Streamed(const std::shared_ptr<Source>& s, int rate) {
    const int frames = static_cast<int>(s->samples.size()) / s->channels;
    return AudioClip::CreateStreamed("track", rate, s->channels, frames, [s] {
        ++s->opened;
        return std::make_unique<MemoryDecoder>(s);
    });
}

// Music-like content that differs frame to frame and channel to channel.
std::vector<float> Music(int frames, int channels) {
    std::vector<float> s(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[static_cast<size_t>(i) * channels + c] =
                0.4f * std::sin(0.013f * static_cast<float>(i * (c + 1))) +
                0.2f * std::sin(0.07f * static_cast<float>((i * 7919) % 9973));
    return s;
}

// Waits (a bounded while) for the worker to have `frames` decoded ahead of the voice.
bool WaitBuffered(Mixer& mixer, VoiceId id, int frames) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        const VoiceStatus s = mixer.Status(id);
        if (!s.active || (!s.buffering && s.bufferedFrames >= frames)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const VoiceStatus s = mixer.Status(id);
    ADD_FAILURE() << "buffering " << s.buffering << " buffered " << s.bufferedFrames << " at " << s.position;
    return false;
}

float MaxDiff(const std::vector<float>& a, const std::vector<float>& b) {
    float worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

// The same voice on two mixers, one playing the decoded clip and one the streamed clip; every
// block is mixed on both once the stream has what the block needs.
struct Pair {
    Mixer whole, streamed;
    VoiceId w = 0, s = 0;
    int need = 4 * kBlock; // source frames a block may read, with room to spare

    void Play(std::shared_ptr<AudioClip> decoded, std::shared_ptr<AudioClip> stream, VoiceStart start) {
        w = whole.Play(std::move(decoded), start);
        s = streamed.Play(std::move(stream), start);
    }
    template <class F> void Both(F f) {
        f(whole, w);
        f(streamed, s);
    }
    // Largest difference over `blocks` blocks.
    float Mix(int blocks) {
        float worst = 0;
        std::vector<float> a(2 * kBlock), b(2 * kBlock);
        for (int i = 0; i < blocks; ++i) {
            EXPECT_TRUE(WaitBuffered(streamed, s, need));
            whole.Mix(a.data(), kBlock);
            streamed.Mix(b.data(), kBlock);
            worst = std::max(worst, MaxDiff(a, b));
        }
        EXPECT_NEAR(whole.Status(w).position, streamed.Status(s).position, 1e-3);
        EXPECT_EQ(whole.Status(w).active, streamed.Status(s).active);
        return worst;
    }
};

fs::path WriteFile(const std::string& name, int format, int rate, int channels,
                   const std::vector<float>& samples) {
    const fs::path path =
        fs::temp_directory_path() / ("starfall_stream_" + std::to_string(::getpid()) + "_" + name);
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return {};
    sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
    sf_close(f);
    return path;
}

} // namespace

TEST(StreamedMusic, PlaysTheDecodedSamplesAcrossChunksAndLoops) {
    struct Case {
        const char* name;
        int rate, channels;
        float pitch;
        bool loop;
    };
    const Case cases[] = {
        {"mono, same rate", 44100, 1, 1.0f, true},
        {"stereo, half rate", 22050, 2, 1.0f, true},
        {"stereo, resampled and slowed", 32000, 2, 0.73f, true},
        {"mono, sped up", 22050, 1, 2.6f, true},
        {"stereo, runs off its end", 44100, 2, 1.3f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto src = std::make_shared<Source>();
        src->channels = c.channels;
        src->samples = Music(c.rate * 13 / 10, c.channels); // 1.3 s: loops part-way through a chunk
        auto decoded = AudioClip::Create("track", c.rate, c.channels, src->samples);
        Pair p;
        p.Play(decoded, Streamed(src, c.rate), {.volume = 0.8f, .pitch = c.pitch, .loop = c.loop});
        EXPECT_LT(p.Mix(200), 1e-4f); // 4.6 s of output: several loops, dozens of chunks
        EXPECT_EQ(p.streamed.Underruns(), 0u);
    }
}

TEST(StreamedMusic, FilesStreamAsTheyDecode) {
    struct Case {
        const char* file;
        int format;
    };
    const Case cases[] = {
        {"track.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"track.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {"track.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {"track_float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
    };
    const std::vector<float> samples = Music(22050 * 2, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path path = WriteFile(c.file, c.format, 22050, 2, samples);
        ASSERT_FALSE(path.empty());
        LogCapture log;
        auto decoded = AudioClip::Load(path);
        auto streamed = AudioClip::Stream(path);
        EXPECT_TRUE(streamed->isStreamed());
        EXPECT_EQ(streamed->samples(), decoded->samples());
        EXPECT_EQ(streamed->name(), decoded->name());
        EXPECT_FLOAT_EQ(streamed->length(), decoded->length());
        Pair p;
        p.Play(decoded, streamed, {.pitch = 0.9f, .loop = true});
        EXPECT_LT(p.Mix(150), 1e-4f);
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
        fs::remove(path);
    }
}

TEST(StreamedMusic, FadesPausesAndSeeksAsTheDecodedClipDoes) {
    auto src = std::make_shared<Source>();
    src->channels = 2;
    src->samples = Music(44100 * 2, 2);
    auto decoded = AudioClip::Create("track", 44100, 2, src->samples);
    Pair p;
    p.Play(decoded, Streamed(src, 44100), {.volume = 0.75f, .loop = true});
    EXPECT_LT(p.Mix(20), 1e-4f);
    // The music player's fade-out with a falling pitch, down to the pitch-0 hold.
    for (float level : {0.6f, 0.4f, 0.2f, 0.0f}) {
        p.Both([&](Mixer& m, VoiceId id) {
            m.SetVolume(id, level);
            m.SetPitch(id, level);
        });
        EXPECT_LT(p.Mix(4), 1e-4f);
    }
    const double held = p.streamed.Status(p.s).position;
    EXPECT_LT(p.Mix(10), 1e-4f);
    EXPECT_EQ(p.streamed.Status(p.s).position, held);
    p.Both([](Mixer& m, VoiceId id) {
        m.SetPitch(id, 1.0f);
        m.SetVolume(id, 0.75f);
    });
    EXPECT_LT(p.Mix(10), 1e-4f);
    p.Both([](Mixer& m, VoiceId id) { m.SetPaused(id, true); });
    EXPECT_LT(p.Mix(5), 1e-4f);
    p.Both([](Mixer& m, VoiceId id) { m.SetPaused(id, false); });
    EXPECT_LT(p.Mix(5), 1e-4f);
    p.Both([](Mixer& m, VoiceId id) { m.SetPosition(id, 70000.0); }); // crossfades, near the loop point
    EXPECT_LT(p.Mix(30), 1e-4f);
    p.Both([](Mixer& m, VoiceId id) { m.Stop(id); });
    EXPECT_LT(p.Mix(2), 1e-4f);
    EXPECT_EQ(p.streamed.Underruns(), 0u);
}

TEST(StreamedMusic, AStalledDecoderNeverStallsTheMixer) {
    auto src = std::make_shared<Source>();
    src->samples = Music(44100 * 3, 1);
    src->granted = 0; // nothing decodes until the test says so
    Mixer mixer;
    const VoiceId id = mixer.Play(Streamed(src, 44100), {.loop = true});
    ASSERT_NE(id, 0u);
    std::vector<float> out(2 * kBlock);
    // Before the first chunk: silence, the position holds, and it is not an underrun.
    for (int i = 0; i < 20; ++i) {
        mixer.Mix(out.data(), kBlock);
        EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
    }
    for (int i = 0; i < 10000 && !src->waiting; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(src->waiting); // the worker is stuck in the decoder, and Mix went on regardless
    EXPECT_TRUE(mixer.Status(id).buffering);
    EXPECT_EQ(mixer.Status(id).position, 0.0);
    EXPECT_EQ(mixer.Underruns(), 0u);

    // One chunk arrives; the decoder stalls again after it. The voice plays what there is, then
    // holds in silence, counted, until more comes.
    const long chunk = static_cast<long>(44100 * AudioStream::kChunkSeconds);
    src->granted = chunk;
    ASSERT_TRUE(WaitBuffered(mixer, id, static_cast<int>(chunk)));
    float loudest = 0;
    for (int i = 0; i < 30; ++i) {
        mixer.Mix(out.data(), kBlock);
        loudest = std::max(loudest, *std::max_element(out.begin(), out.end()));
    }
    EXPECT_GT(loudest, 0.1f);
    const double held = mixer.Status(id).position;
    EXPECT_LT(held, static_cast<double>(chunk));
    EXPECT_GT(held, chunk - 2.0 * kBlock);
    EXPECT_GT(mixer.Underruns(), 0u);

    src->granted = -1;
    ASSERT_TRUE(WaitBuffered(mixer, id, 4 * kBlock));
    mixer.Mix(out.data(), kBlock);
    EXPECT_GT(mixer.Status(id).position, held);
    EXPECT_EQ(src->opened, 1);
}

TEST(StreamedMusic, BrokenStreamsLogOnceAndPlaySilence) {
    LogCapture log;
    auto clip = AudioClip::CreateStreamed("broken_track", 44100, 1, 44100, [] {
        struct Failing : AudioDecoder {
            long Read(float*, int) override { return -1; }
            bool Seek(std::int64_t) override { return false; }
            std::string Error() const override { return "bad data"; }
        };
        return std::make_unique<Failing>();
    });
    Mixer mixer;
    const VoiceId id = mixer.Play(clip, {.loop = true});
    ASSERT_TRUE(WaitBuffered(mixer, id, 4 * kBlock));
    std::vector<float> out(2 * kBlock);
    for (int i = 0; i < 100; ++i) {
        mixer.Mix(out.data(), kBlock);
        ASSERT_TRUE(WaitBuffered(mixer, id, 4 * kBlock));
        EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
    }
    EXPECT_NEAR(mixer.Status(id).position, (100 * kBlock) % 44100,
                1e-6); // keeps time through loops of silence
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "broken_track"));

    // Files: a missing one and one whose header is over the length limit.
    LogCapture fileLog;
    auto missing = AudioClip::Stream(fs::temp_directory_path() / "starfall_no_such_track.ogg");
    EXPECT_EQ(missing->samples(), 0);
    EXPECT_EQ(mixer.Play(missing), 0u);
    const std::vector<float> quiet(15 * 60 * 1000 + 1, 0.01f);
    const fs::path longFile = WriteFile("too_long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1000, 1, quiet);
    auto tooLong = AudioClip::Stream(longFile);
    EXPECT_EQ(tooLong->samples(), 0);
    EXPECT_EQ(fileLog.CountLevel(LogLevel::Error), 2);
    EXPECT_EQ(fileLog.Count("15 minutes"), 1);
    fs::remove(longFile);
}

class HeadlessMusic : public EngineFixture {
  protected:
    HeadlessMusic() : audio_(true) { engine().AddSystem(&audio_); }
    ~HeadlessMusic() override { engine().RemoveSystem(&audio_); }
    AudioSystem audio_;
};

TEST_F(HeadlessMusic, DecodesNothingAndKeepsTime) {
    auto src = std::make_shared<Source>();
    src->samples = Music(44100, 1);
    auto clip = Streamed(src, 44100); // a one-second loop
    auto* source = GameObject::Create("Music")->AddComponent<AudioSource>();
    source->clip(clip);
    source->loop(true);
    source->Play();
    engine().Step();
    EXPECT_TRUE(source->isPlaying());
    engine().StepFrames(90); // a second and a half
    EXPECT_NEAR(source->time(), 0.5f, 1.0f / 30);
    source->volume(0.2f);
    source->pitch(0.0f);
    const float held = source->time();
    engine().StepFrames(30);
    EXPECT_FLOAT_EQ(source->time(), held);
    source->Stop();
    EXPECT_EQ(src->opened, 0);

    // A file's length comes from its header alone.
    const fs::path path = WriteFile("header.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1,
                                    std::vector<float>(8000 * 7 / 2, 0.1f));
    auto track = AudioClip::Stream(path);
    EXPECT_TRUE(track->isStreamed());
    EXPECT_FLOAT_EQ(track->length(), 3.5f);
    fs::remove(path);
}
