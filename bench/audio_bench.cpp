/*
 * Times the software mixer under 32 looping voices, once producing samples and once only moving
 * the voices on. Both benchmarks build the same clips and start the same voices before the timed
 * loop, so the loop holds nothing but mixer calls. The voices loop, so the load stays the same
 * however many iterations are run.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"

namespace {

constexpr int kOutRate = 44100;
constexpr int kBlock = 1024;

// Two seconds of noise-like content in each of the layouts the mixer reads.
std::vector<std::shared_ptr<AudioClip>> BenchClips() {
    std::vector<std::shared_ptr<AudioClip>> clips;
    // kind walks the four layouts: 0 is 44100 Hz mono float, 1 is 22050 Hz mono 16-bit, 2 is 44100
    // Hz stereo float and 3 is 22050 Hz stereo 16-bit.
    for (int kind = 0; kind < 4; ++kind) {
        const int rate = kind % 2 ? 22050 : 44100;
        const int channels = kind < 2 ? 1 : 2;
        // Counts samples over all channels, not frames: kind 3 gives 2 * 22050 * 2 = 88200.
        const size_t count = static_cast<size_t>(2 * rate * channels);
        std::vector<float> f(count);
        for (size_t i = 0; i < count; ++i)
            f[i] = 0.3f * std::sin(0.01f * static_cast<float>(i * (kind + 1)));
        if (kind % 2) {
            std::vector<std::int16_t> s(count);
            for (size_t i = 0; i < count; ++i)
                s[i] = static_cast<std::int16_t>(f[i] * 32767);
            clips.push_back(AudioClip::Create("bench", rate, channels, std::move(s)));
        } else {
            clips.push_back(AudioClip::Create("bench", rate, channels, std::move(f)));
        }
    }
    return clips;
}

void StartVoices(Mixer& mixer, const std::vector<std::shared_ptr<AudioClip>>& clips, int voices) {
    // With four clips, 32 voices put eight on each layout. Pitch climbs from 0.75 to 1.37, so the
    // voices read their clips at different speeds.
    for (int v = 0; v < voices; ++v)
        mixer.Play(clips[v % clips.size()], {.volume = 0.05f, .pitch = 0.75f + 0.02f * v, .loop = true});
}

} // namespace

// One second of output from 32 looping voices, in device-sized blocks.
static void BM_Mix32VoicesOneSecond(benchmark::State& state) {
    const auto clips = BenchClips();
    Mixer mixer(kOutRate);
    StartVoices(mixer, clips, 32);
    std::vector<float> block(2 * kBlock);
    for (auto _ : state) {
        // Whole blocks only: 44 of them, 45056 frames, are needed to reach 44100.
        for (int done = 0; done < kOutRate; done += kBlock)
            mixer.Mix(block.data(), kBlock);
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kOutRate);
}
BENCHMARK(BM_Mix32VoicesOneSecond)->Unit(benchmark::kMillisecond);

// The null device moving 32 voices on by one frame of game time at 60 frames per second.
static void BM_Advance32VoicesOneFrame(benchmark::State& state) {
    const auto clips = BenchClips();
    Mixer mixer(kOutRate);
    StartVoices(mixer, clips, 32);
    for (auto _ : state)
        mixer.Advance(kOutRate / 60);
}
BENCHMARK(BM_Advance32VoicesOneFrame);
