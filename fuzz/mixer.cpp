// The mixer driven by hostile parameters: clip shapes and rates, device rates, pitches, volumes,
// positions and the changes a game makes between device blocks. Every sample it writes must be
// finite and within full scale, it must write only the frames asked for, and a live voice must
// stand inside its clip.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

namespace {

// Frames in the largest block asked for. The output buffer is 8 frames longer, so even a full
// block leaves guard values behind it to check.
constexpr int kMaxBlock = 4096;
// Lies far outside full scale, so a frame that Mix leaves unwritten fails the range check; a float
// holds it exactly, so the == test is reliable.
constexpr float kGuard = 12345.0f;

template <typename T, size_t N> T Pick(FuzzedDataProvider& in, const T (&values)[N]) {
    return values[in.ConsumeIntegralInRange<size_t>(0, N - 1)];
}

// Pitches and volumes: the values known to be hard, an ordinary range, or any bit pattern.
float AnyFloat(FuzzedDataProvider& in) {
    static constexpr float kHard[] = {0.0f,
                                      -0.0f,
                                      1e-12f,
                                      0.000833f,
                                      0.5f,
                                      1.0f,
                                      3.0f,
                                      3.0001f,
                                      -1.0f,
                                      1e30f,
                                      FLT_MAX,
                                      std::numeric_limits<float>::denorm_min(),
                                      std::numeric_limits<float>::quiet_NaN(),
                                      std::numeric_limits<float>::infinity(),
                                      -std::numeric_limits<float>::infinity()};
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
        return Pick(in, kHard);
    case 1:
        return in.ConsumeFloatingPointInRange<float>(0.0f, 4.0f);
    default:
        return std::bit_cast<float>(in.ConsumeIntegral<std::uint32_t>());
    }
}

// Positions in source frames, around and outside a clip of `n` frames.
double AnyPosition(FuzzedDataProvider& in, int n) {
    // Built on each call because the edges depend on n: for n = 100, nextafter gives the largest
    // double below 100, the last position still inside, while 100 itself is already outside.
    const double hard[] = {0.0,
                           -1.0,
                           static_cast<double>(n),
                           n + 1.0,
                           n - 1.0,
                           std::nextafter(static_cast<double>(n), 0.0),
                           n - 1e-9,
                           1e300,
                           -1e300,
                           std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()};
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
    case 0:
        return Pick(in, hard);
    case 1:
        return in.ConsumeFloatingPointInRange<double>(-2.0, 1.5 * n + 2.0);
    default:
        return std::bit_cast<double>(in.ConsumeIntegral<std::uint64_t>());
    }
}

int AnyRate(FuzzedDataProvider& in) {
    static constexpr int kRates[] = {8000,   11025,  22050, 44100, 48000, 96000,
                                     192000, 768000, 1,     0,     -1,    INT_MAX};
    return in.ConsumeBool() ? Pick(in, kRates) : in.ConsumeIntegral<int>();
}

std::shared_ptr<AudioClip> AnyClip(FuzzedDataProvider& in) {
    const int frames = in.ConsumeIntegralInRange<int>(0, 4000);
    const int channels = in.ConsumeIntegralInRange<int>(1, 2);
    const bool int16 = in.ConsumeBool();
    const int rate = AnyRate(in);
    const int content = in.ConsumeIntegralInRange<int>(0, 2); // from the input, full-scale saw, constant
    const float constant = AnyFloat(in);
    const auto constant16 = in.ConsumeIntegral<std::int16_t>();
    // One value per channel per frame. The saw alternates by index, so read as interleaved stereo
    // it holds one channel at each extreme, while in mono it swings between them.
    const size_t count = static_cast<size_t>(frames) * channels;
    if (int16) {
        std::vector<std::int16_t> s(count);
        for (size_t i = 0; i < count; ++i)
            s[i] = content == 0   ? in.ConsumeIntegral<std::int16_t>()
                   : content == 1 ? static_cast<std::int16_t>(i % 2 ? 32767 : -32768)
                                  : constant16;
        return AudioClip::Create("fuzz", rate, channels, std::move(s));
    }
    std::vector<float> s(count);
    // Content 0 takes four input bytes a sample and may leave none for the operations; once the
    // input is spent, the remaining samples are 0.0f. NaN and infinity get in here too, and the
    // output must still be finite.
    for (size_t i = 0; i < count; ++i)
        s[i] = content == 0   ? std::bit_cast<float>(in.ConsumeIntegral<std::uint32_t>())
               : content == 1 ? (i % 2 ? 1.0f : -1.0f)
                              : constant;
    return AudioClip::Create("fuzz", rate, channels, std::move(s));
}

// Entries are never removed, so the ids of stopped and finished voices stay in the list and later
// operations are tried on them as well.
struct Tracked {
    VoiceId id;
    int frames; // of its clip
};

// Aborts rather than using assert, so the checks also hold in builds with NDEBUG, and libFuzzer
// keeps the input that failed.
void Check(bool ok) {
    if (!ok) std::abort();
}

// The guard fills the whole buffer first, so the first loop catches frames Mix skipped as well as
// bad samples, and the second catches writes past the end of the block.
void MixAndCheck(Mixer& mixer, std::vector<float>& out, int frames) {
    std::fill(out.begin(), out.end(), kGuard);
    mixer.Mix(out.data(), frames);
    for (int i = 0; i < 2 * frames; ++i)
        Check(std::fabs(out[i]) <= 1.0f); // NaN fails too
    // For 3 frames the guard must start at index 6. A block of -1 is raised to 0, so the whole
    // buffer has to be untouched; cast directly, -1 would become a huge index and the loop would
    // check nothing.
    for (size_t i = 2 * static_cast<size_t>(std::max(frames, 0)); i < out.size(); ++i)
        Check(out[i] == kGuard);
}

// Voices that have ended are skipped. The range excludes the end, so a voice on an empty clip may
// never be active: no position is both at least 0 and below 0.
void CheckPositions(const Mixer& mixer, const std::vector<Tracked>& voices) {
    for (const Tracked& t : voices) {
        const VoiceStatus s = mixer.Status(t.id);
        if (s.active) Check(s.position >= 0.0 && s.position < t.frames);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Log::SetConsoleEnabled(false);
    FuzzedDataProvider in(data, size);
    Mixer mixer(AnyRate(in));
    std::vector<std::shared_ptr<AudioClip>> clips;
    const int clipCount = in.ConsumeIntegralInRange<int>(1, 3);
    for (int c = 0; c < clipCount; ++c)
        clips.push_back(AnyClip(in));
    std::vector<Tracked> voices;
    std::vector<float> out(2 * (kMaxBlock + 8));
    // One draw in sixteen gives an arbitrary id even when voices exist, so the calls can also meet
    // ids that Play never returned.
    auto anyVoice = [&]() -> VoiceId {
        if (voices.empty() || in.ConsumeIntegralInRange<int>(0, 15) == 0)
            return in.ConsumeIntegral<VoiceId>();
        return voices[in.ConsumeIntegralInRange<size_t>(0, voices.size() - 1)].id;
    };

    // Ends when the input is spent, as the provider would then give its lowest value each time and
    // every further operation would be the same Play.
    for (int op = 0; op < 512 && in.remaining_bytes() > 0; ++op) {
        switch (in.ConsumeIntegralInRange<int>(0, 10)) {
        case 0: {
            const auto& clip = clips[in.ConsumeIntegralInRange<size_t>(0, clips.size() - 1)];
            VoiceStart start;
            start.volume = AnyFloat(in);
            start.pitch = AnyFloat(in);
            start.loop = in.ConsumeBool();
            start.paused = in.ConsumeBool();
            start.position = AnyPosition(in, clip->samples());
            if (VoiceId id = mixer.Play(clip, start)) voices.push_back({id, clip->samples()});
            break;
        }
        case 1:
            mixer.Stop(anyVoice());
            break;
        case 2:
            if (in.ConsumeIntegralInRange<int>(0, 7) == 0) mixer.StopAll();
            break;
        case 3:
            mixer.SetVolume(anyVoice(), AnyFloat(in));
            break;
        case 4:
            mixer.SetPitch(anyVoice(), AnyFloat(in));
            break;
        case 5:
            mixer.SetLoop(anyVoice(), in.ConsumeBool());
            break;
        case 6:
            mixer.SetPaused(anyVoice(), in.ConsumeBool());
            break;
        case 7: {
            const VoiceId id = anyVoice();
            int frames = 0;
            // An id that is not in the list keeps frames at 0, so its positions are drawn as for
            // an empty clip.
            for (const Tracked& t : voices)
                if (t.id == id) frames = t.frames;
            mixer.SetPosition(id, AnyPosition(in, frames));
            break;
        }
        case 8:
            mixer.SetGlobalVolume(AnyFloat(in));
            break;
        case 9: {
            static constexpr int kBlocks[] = {1, 2, 3, 64, 441, 735, 1023, 1024, 4096, 0, -1};
            MixAndCheck(mixer, out,
                        in.ConsumeBool() ? Pick(in, kBlocks) : in.ConsumeIntegralInRange<int>(0, kMaxBlock));
            break;
        }
        // Advance takes no output buffer, so only the positions it leaves behind are checked. An
        // hour is 3600 * 44100 = 158,760,000 frames, which fits an int.
        case 10:
            // The null device: up to an hour of output in one go, or anything an int holds.
            mixer.Advance(in.ConsumeBool() ? in.ConsumeIntegralInRange<int>(0, 3600 * 44100)
                                           : in.ConsumeIntegral<int>());
            break;
        }
        CheckPositions(mixer, voices);
    }
    // The operations may end without a Mix, so the final state is mixed for four more blocks, 4096
    // frames in all, to expose what the last changes left behind.
    for (int b = 0; b < 4; ++b) {
        MixAndCheck(mixer, out, 1024);
        CheckPositions(mixer, voices);
    }
    return 0;
}
