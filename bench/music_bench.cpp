// Music figures: what a track switch costs the main thread.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"

namespace {

// A minute of stereo Vorbis at 44.1 kHz, the shape of the shipped tracks; written once.
const std::filesystem::path& Track() {
    static const std::filesystem::path path = [] {
        auto p = std::filesystem::temp_directory_path() / "starfall_bench_track.ogg";
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        if (SNDFILE* f = sf_open(p.c_str(), SFM_WRITE, &info)) {
            std::vector<float> block(2 * 4410);
            for (int b = 0; b < 600; ++b) {
                for (int i = 0; i < 4410; ++i) {
                    const float t = static_cast<float>(b * 4410 + i);
                    block[2 * i] = 0.3f * std::sin(0.031f * t) + 0.1f * std::sin(0.0017f * t);
                    block[2 * i + 1] = 0.3f * std::sin(0.029f * t);
                }
                sf_writef_float(f, block.data(), 4410);
            }
            sf_close(f);
        }
        return p;
    }();
    return path;
}

} // namespace

// The main thread's part of a switch to a streamed track: open its header and start its voice.
static void BM_MusicTrackSwitchStreamed(benchmark::State& state) {
    Mixer mixer(44100);
    const auto& path = Track();
    for (auto _ : state) {
        auto clip = AudioClip::Stream(path, "track");
        const VoiceId id = mixer.Play(clip, {.loop = true});
        benchmark::DoNotOptimize(id);
        mixer.Stop(id);
    }
}
BENCHMARK(BM_MusicTrackSwitchStreamed)->Unit(benchmark::kMillisecond);

// The same switch with the track decoded whole, as effects are.
static void BM_MusicTrackSwitchDecodedWhole(benchmark::State& state) {
    Mixer mixer(44100);
    const auto& path = Track();
    for (auto _ : state) {
        auto clip = AudioClip::Load(path, "track");
        const VoiceId id = mixer.Play(clip, {.loop = true});
        benchmark::DoNotOptimize(id);
        mixer.Stop(id);
    }
}
BENCHMARK(BM_MusicTrackSwitchDecodedWhole)->Unit(benchmark::kMillisecond)->Iterations(3);
