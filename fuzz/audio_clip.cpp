// Sounds and music reach libsndfile two ways: files of the resources folders opened by path
// (WAV, OGG, FLAC, MP3 by their extension) and downloaded bodies decoded from memory. Input:
// one byte picking the way, then the audio bytes. Whatever they hold, the clip that comes out
// is silent or consistent: every sample it claims can be read, and its layout is one the mixer
// takes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "FuzzFolder.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace {
const char* const kExtensions[] = {".wav", ".ogg", ".flac", ".mp3"};

void Check(const AudioClip& clip) {
    if (clip.samples() < 0) std::abort();
    if (clip.samples() == 0) return;
    if (clip.channels() < 1 || clip.channels() > 2 || clip.frequency() < 1) std::abort();
    if (!(clip.length() > 0)) std::abort();
    // Touch every sample: a frame count beyond the data shows up under the address sanitizer.
    size_t n = static_cast<size_t>(clip.samples()) * static_cast<size_t>(clip.channels());
    double sum = 0;
    if (clip.isInt16()) {
        const std::int16_t* p = clip.int16Data();
        for (size_t i = 0; i < n; ++i)
            sum += p[i];
    } else {
        const float* p = clip.floatData();
        for (size_t i = 0; i < n; ++i)
            sum += std::isfinite(p[i]) ? p[i] : 0.0f;
    }
    volatile double keep = sum;
    (void)keep;
}
} // namespace

// libsndfile 1.2 leaves the Vorbis stream state behind when it refuses a broken Ogg header: a
// library leak the game cannot mend.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:vorbis_info_init\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 1) return 0;
    Log::SetConsoleEnabled(false);
    unsigned way = bytes[0] % (std::size(kExtensions) + 1);
    std::span<const std::byte> audio(reinterpret_cast<const std::byte*>(bytes + 1), size - 1);
    std::shared_ptr<AudioClip> clip;
    if (way == std::size(kExtensions)) {
        clip = AudioClip::LoadMemory(audio, "download");
    } else {
        std::string path =
            fuzz::WriteFile(std::string("Sounds/clip") + kExtensions[way],
                            std::string_view(reinterpret_cast<const char*>(audio.data()), audio.size()));
        clip = AudioClip::Load(path);
    }
    if (!clip) std::abort(); // undecodable gives a silent clip, never nothing
    Check(*clip);
    return 0;
}
