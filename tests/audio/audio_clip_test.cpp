/*
 * Checks that AudioClip decodes sound files and in-memory bytes alike, and that input it cannot
 * accept becomes an empty clip with a logged error instead of a null pointer. libsndfile writes
 * the inputs into a temporary folder; each is then loaded by path and usually again from its
 * bytes, and both clips must pass the same checks. Lossless formats are compared sample by sample,
 * lossy ones by loudness and channel balance. The last test sets the longest length a clip may
 * have, exact to one frame.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

#include "audio_test_clips.h"
#include "engine/core/Log.h"

using namespace audiotest;
namespace fs = std::filesystem;

namespace {

class AudioClipFiles : public testing::Test {
  public:
    // The test name in the path keeps the tests of one run apart.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("starfall_audio_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The helpers are public because the loaders in the broken-input test reach them through a
    // plain AudioClipFiles reference, which protected access would not allow.
    fs::path Path(const std::string& name) const { return dir_ / name; }

    fs::path WriteBytes(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before its path is returned.
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }

    static std::string ReadBytes(const fs::path& path) {
        // Binary mode keeps the bytes exact, zeros included.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

  private:
    fs::path dir_;
};

constexpr int kFileRate = 22050;
// 22050 / 4 is 5512.5, rounded down.
constexpr int kFileFrames = 5512; // a quarter second

// Stereo: a 440 Hz tone on the left, the same at half level on the right.
std::vector<float> Tone() {
    // Interleaved left and right: 5512 frames make 11024 values, peaking at 0.5 on the left and
    // 0.25 on the right.
    std::vector<float> s(2 * kFileFrames);
    for (int i = 0; i < kFileFrames; ++i) {
        const float v = 0.5f * std::sin(2.0f * std::numbers::pi_v<float> * 440.0f * i / kFileRate);
        s[2 * i] = v;
        s[2 * i + 1] = 0.5f * v;
    }
    return s;
}

// Returns false when this libsndfile cannot write the format, leaving the caller to decide whether
// that matters.
bool WriteSound(const fs::path& path, int format, const std::vector<float>& samples) {
    SF_INFO info{};
    info.samplerate = kFileRate;
    info.channels = 2;
    info.format = format;
    if (!sf_format_check(&info)) return false;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    // This call counts frames, not single values, hence the half.
    sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size() / 2));
    sf_close(f);
    return true;
}

// `index` counts interleaved values, not frames. Dividing by 32768 brings 16-bit data to the float
// scale, so the checks work however the clip stores its samples.
float Sample(const AudioClip& clip, int index) {
    return clip.isInt16() ? clip.int16Data()[index] / 32768.0f : clip.floatData()[index];
}

// Assumes a stereo clip. An empty one gives 0 instead of dividing by zero.
float Rms(const AudioClip& clip, int channel) {
    double sum = 0;
    for (int i = 0; i < clip.samples(); ++i)
        sum += std::pow(Sample(clip, 2 * i + channel), 2);
    return clip.samples() ? static_cast<float>(std::sqrt(sum / clip.samples())) : 0.0f;
}

} // namespace

TEST_F(AudioClipFiles, DecodesWhatLibsndfileWrites) {
    struct Case {
        const char* file;
        int format;
        bool lossless;
        bool optional;             // depends on how libsndfile was built
        double step = 1.0 / 32768; // of the stored samples, for lossless ones
    };
    // The 8-bit file gets a coarser tolerance of 1/128. The 24-bit and float files are held only
    // to a 16-bit step, so a clip may store them as 16-bit.
    const Case cases[] = {
        {"tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, true, false},
        {"tone8.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, true, false, 1.0 / 128},
        {"tone_float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, true, false},
        {"tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, true, false},
        {"tone16.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, true, false},
        {"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, false, false},
        {"tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, false, true},
    };
    const auto tone = Tone();
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        if (!WriteSound(Path(c.file), c.format, tone)) {
            EXPECT_TRUE(c.optional) << "libsndfile cannot write it";
            continue;
        }
        const auto fromFile = AudioClip::Load(Path(c.file));
        const std::string bytes = ReadBytes(Path(c.file));
        // The span only views `bytes`, which lives until the end of this pass.
        const auto fromMemory =
            AudioClip::LoadMemory(std::as_bytes(std::span(bytes.data(), bytes.size())), "in memory");
        for (const auto& clip : {fromFile, fromMemory}) {
            EXPECT_EQ(clip->frequency(), kFileRate);
            EXPECT_EQ(clip->channels(), 2);
            if (c.lossless) {
                ASSERT_EQ(clip->samples(), kFileFrames);
                // An odd stride lands on left and right in turn, checking 298 of the 11024 values.
                for (int i = 0; i < 2 * kFileFrames; i += 37)
                    EXPECT_NEAR(Sample(*clip, i), tone[i], c.step);
            } else {
                // Lossy codecs pad and smear; the level and the balance survive.
                EXPECT_NEAR(clip->samples(), kFileFrames, 2400);
                // A sine with peak 0.5 has an RMS of 0.5 / √2, about 0.354.
                EXPECT_NEAR(Rms(*clip, 0), 0.5f / std::sqrt(2.0f), 0.03f);
                // Right over left is 0.25 / 0.5. Swapped channels would give 2, and a mix to mono
                // 1.
                EXPECT_NEAR(Rms(*clip, 1) / Rms(*clip, 0), 0.5f, 0.05f);
            }
            EXPECT_NEAR(clip->length(), static_cast<float>(clip->samples()) / kFileRate, 1e-6);
        }
        // A file's clip is named without folder or extension, `tone8.wav` becoming `tone8`; a clip
        // from memory keeps the name it was given.
        EXPECT_EQ(fromFile->name(), fs::path(c.file).stem().string());
        EXPECT_EQ(fromMemory->name(), "in memory");
    }
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST_F(AudioClipFiles, BrokenInputGivesOneErrorAndASilentClip) {
    ASSERT_TRUE(WriteSound(Path("good.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, Tone()));
    const std::string good = ReadBytes(Path("good.wav"));
    struct Case {
        const char* name;
        // A plain function pointer, which works because the lambdas capture nothing; the fixture
        // comes in as an argument instead.
        std::shared_ptr<AudioClip> (*load)(const AudioClipFiles&, const std::string&);
        std::string bytes;
    };
    auto fromFile = [](const AudioClipFiles& t, const std::string& bytes) {
        return AudioClip::Load(t.WriteBytes("broken_sound.wav", bytes));
    };
    auto fromMemory = [](const AudioClipFiles&, const std::string& bytes) {
        return AudioClip::LoadMemory(std::as_bytes(std::span(bytes.data(), bytes.size())), "broken_sound");
    };
    auto missing = [](const AudioClipFiles& t, const std::string&) {
        return AudioClip::Load(t.Path("broken_sound.ogg"));
    };
    // Thirty bytes end inside the WAV format chunk. The last row has a plausible start, but its
    // chunk sizes claim far more data than follows.
    const Case cases[] = {
        {"missing file", missing, ""},
        {"garbage file", fromFile, std::string(4000, '\x5a')},
        {"empty file", fromFile, ""},
        {"header cut short", fromFile, good.substr(0, 30)},
        {"garbage in memory", fromMemory, "RIFF\xff\xff\xff\x7fWAVEfmt \xff\xff\xff\xff garbage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made afresh for each case, so the single error counted below belongs to this load.
        LogCapture log;
        const auto clip = c.load(*this, c.bytes);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->samples(), 0);
        EXPECT_EQ(clip->length(), 0.0f);
        EXPECT_EQ(clip->name(), "broken_sound");
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "broken_sound"));

        Mixer mixer;
        // Play answers 0 for a clip without samples, and the mixer then puts out silence.
        EXPECT_EQ(mixer.Play(clip), 0u);
        auto out = MixLeft(mixer, 256);
        EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
    }
}

// Compressed silence costs almost nothing on disk, so only the decoded length can bound a clip.
TEST_F(AudioClipFiles, RefusesClipsLongerThanFifteenMinutes) {
    constexpr int kRate = 1000; // keeps the files small: the limit is in time, at the clip's own rate
    // 15 * 60 * 1000 = 900,000 frames; one more is a millisecond too long.
    constexpr int kLimit = 15 * 60 * kRate;
    struct Case {
        const char* file;
        int format;
        int frames;
    };
    const Case cases[] = {
        {"long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, kLimit},
        {"too_long.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, kLimit + 1},
        {"long.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, kLimit},
        {"too_long.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, kLimit + 1},
        {"too_long_float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, kLimit + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        SF_INFO info{};
        info.samplerate = kRate;
        info.channels = 1;
        info.format = c.format;
        SNDFILE* f = sf_open(Path(c.file).c_str(), SFM_WRITE, &info);
        ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
        // A constant, nonzero value compresses well in FLAC, yet lets the last sample prove that
        // the whole clip was decoded.
        const std::vector<short> quiet(static_cast<size_t>(c.frames), 3);
        ASSERT_EQ(sf_writef_short(f, quiet.data(), c.frames), c.frames);
        sf_close(f);

        const std::string bytes = ReadBytes(Path(c.file));
        const bool fits = c.frames <= kLimit;
        LogCapture log;
        const auto fromFile = AudioClip::Load(Path(c.file));
        const auto fromMemory =
            AudioClip::LoadMemory(std::as_bytes(std::span(bytes.data(), bytes.size())), c.file);
        for (const auto& clip : {fromFile, fromMemory}) {
            ASSERT_NE(clip, nullptr);
            // A clip over the limit is refused whole, not cut down to fifteen minutes.
            EXPECT_EQ(clip->samples(), fits ? c.frames : 0);
            if (fits) {
                // With one channel, a frame's number is also its sample index.
                EXPECT_NEAR(Sample(*clip, c.frames - 1), 3.0f / 32768, 1e-7);
            }
        }
        if (fits) {
            EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
        } else {
            EXPECT_EQ(log.CountLevel(LogLevel::Error), 2); // one per load
            EXPECT_EQ(log.Count("15 minutes"), 2);
            // The error for a file gives its full path, though the clip itself is named by the
            // stem. Refused clips keep their names.
            EXPECT_TRUE(log.Contains(LogLevel::Error, Path(c.file).string()));
            EXPECT_EQ(fromFile->name(), fs::path(c.file).stem().string());
            EXPECT_EQ(fromMemory->name(), c.file);
        }
    }
}
