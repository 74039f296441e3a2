/*
 * Encodes sample buffers through libsndfile, as 16-bit mono WAV or stereo Ogg Vorbis. Both writers
 * open a sibling file with ".tmp" appended, write the samples, then hand the handle to Commit,
 * which closes it and renames it onto the final path. An exception before the rename leaves the
 * final path untouched.
 */
#include "AudioFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace sfxgen {

namespace {

// Covers the paths where an exception unwinds a writer; the result of sf_close is dropped here, so
// Commit closes by hand to see it.
struct SndCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndHandle = std::unique_ptr<SNDFILE, SndCloser>;

SndHandle Open(const std::filesystem::path& path, SF_INFO& info) {
    if (!sf_format_check(&info))
        throw std::runtime_error("libsndfile cannot write this format: " + path.string());
    SndHandle file(sf_open(path.c_str(), SFM_WRITE, &info));
    // A failed open yields no handle to query, so the null argument asks libsndfile for its last
    // global error.
    if (!file) throw std::runtime_error("cannot open " + path.string() + ": " + sf_strerror(nullptr));
    return file;
}

void Commit(SndHandle file, const std::filesystem::path& temp, const std::filesystem::path& path) {
    // release() gives up ownership so the deleter cannot close the file twice. Closing finishes
    // the file, so it has to succeed before the rename.
    int err = sf_close(file.release());
    if (err != 0) throw std::runtime_error("cannot finish " + temp.string() + ": " + sf_error_number(err));
    std::filesystem::rename(temp, path);
}

} // namespace

void WriteWav16(const std::filesystem::path& path, const Mono& samples) {
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    auto temp = path;
    temp += ".tmp";
    SndHandle file = Open(temp, info);
    std::vector<short> pcm(samples.size());
    std::transform(samples.begin(), samples.end(), pcm.begin(), [](float v) {
        // Clamping first keeps the product within a short: 1.5 becomes 1.0 and then 32767, and
        // -1.0 becomes -32767.
        return static_cast<short>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    });
    if (sf_write_short(file.get(), pcm.data(), static_cast<sf_count_t>(pcm.size())) !=
        static_cast<sf_count_t>(pcm.size()))
        throw std::runtime_error("short write to " + temp.string());
    Commit(std::move(file), temp, path);
}

void WriteOggVorbis(const std::filesystem::path& path, const Stereo& frames, double quality) {
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    auto temp = path;
    temp += ".tmp";
    SndHandle file = Open(temp, info);
    // The encoder takes its quality only before the first write.
    sf_command(file.get(), SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    // Small blocks: the Vorbis encoder works on the stack in proportion to each write.
    constexpr size_t block = 4096;
    std::vector<float> interleaved(block * 2);
    for (size_t from = 0; from < frames.Frames(); from += block) {
        // The last block may be short: 10000 frames go out as 4096, 4096 and 1808.
        size_t n = std::min(block, frames.Frames() - from);
        for (size_t i = 0; i < n; ++i) {
            interleaved[2 * i] = frames.left[from + i];
            interleaved[2 * i + 1] = frames.right[from + i];
        }
        if (sf_writef_float(file.get(), interleaved.data(), static_cast<sf_count_t>(n)) !=
            static_cast<sf_count_t>(n))
            throw std::runtime_error("short write to " + temp.string());
    }
    Commit(std::move(file), temp, path);
}

} // namespace sfxgen
