/*
 * Turns encoded audio or raw samples into clips, either decoded whole up front or read piece by
 * piece later. Load and LoadMemory open a libsndfile handle and pass it to AudioClipDecoder, which
 * fills one of the clip's two sample vectors. Stream reads only the header and stores a factory
 * that opens a new FileDecoder on each OpenDecoder call. Both routes fold surround and round
 * samples alike, so they yield the same values. Failures are logged and end in a silent clip, so
 * the factories do not return null.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioStream.h"
#include "engine/core/Log.h"

#include <sndfile.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

namespace {

// Bytes in memory seen as a file by libsndfile.
struct MemoryFile {
    // A view, not a copy: the caller's buffer has to outlive the libsndfile handle that reads
    // through it.
    std::span<const std::byte> bytes;
    sf_count_t offset = 0;
};

sf_count_t MemLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

// Positions are clamped to the buffer, so MemRead never starts outside it. In a 100-byte buffer,
// SEEK_END with -10 gives 90, and SEEK_SET with 500 gives 100.
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(m->bytes.size());
    sf_count_t base = whence == SEEK_CUR ? m->offset : whence == SEEK_END ? size : 0;
    m->offset = std::clamp<sf_count_t>(base + offset, 0, size);
    return m->offset;
}

sf_count_t MemRead(void* dst, sf_count_t count, void* user) {
    auto* m = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(m->bytes.size());
    // A request past the end is cut short: at offset 90 of 100 bytes, asking for 64 copies 10, and
    // the next read returns 0, which libsndfile takes as end of file.
    const sf_count_t n = std::clamp<sf_count_t>(size - m->offset, 0, std::max<sf_count_t>(count, 0));
    if (n > 0) std::memcpy(dst, m->bytes.data() + m->offset, static_cast<size_t>(n));
    m->offset += n;
    return n;
}

// Fills the write slot of the callback table; the handle is opened with SFM_READ only.
sf_count_t MemWrite(const void*, sf_count_t, void*) {
    return 0;
}
sf_count_t MemTell(void* user) {
    return static_cast<MemoryFile*>(user)->offset;
}

// Formats whose precision int16 keeps in full; everything deeper is stored as float.
bool FitsInt16(int format) {
    // The mask drops the container and byte-order bits, so the same encoding is treated alike in
    // WAV, FLAC and so on.
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_ALAC_20:
    case SF_FORMAT_ALAC_24:
    case SF_FORMAT_ALAC_32:
    case SF_FORMAT_DWVW_24:
    case SF_FORMAT_DWVW_N:
        return false;
    default:
        return true;
    }
}

// fmin/fmax rather than clamp: branch-free, and this runs for every sample of every clip.
// Integer sources of 16 bits or less, which libsndfile hands out as int16 exactly as the float
// path would round them. Lossy decoders work in float and scale their own way, so they go by float.
bool ReadsExactAsInt16(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
        return true;
    default:
        return false;
    }
}

// Scales by 32768 and saturates: 0.5 becomes 16384, -1.0 becomes -32768, and 1.0 would be 32768
// but is held at 32767. A NaN would come out of fmax as -32768, a full-scale click, so callers
// replace non-finite values first.
std::int16_t ToInt16(float v) {
    return static_cast<std::int16_t>(std::lrint(std::fmin(std::fmax(v * 32768.0f, -32768.0f), 32767.0f)));
}

// Closes the handle when its scope ends, which covers the early returns in the loaders below.
struct SndFile {
    SNDFILE* handle = nullptr;
    ~SndFile() {
        if (handle) sf_close(handle);
    }
};

// Decoding budget. A few kilobytes of FLAC or Vorbis can hold hours of silence, so what a clip may
// decode to is bounded, and with it the time spent decoding. Our longest track lasts a few minutes.
constexpr int kMaxClipSeconds = 15 * 60;
constexpr size_t kMaxClipBytes = size_t{256} << 20; // of stored samples
// Counts source channels, so files with many channels are cut off sooner: 8 channels allow
// 16777216 frames, about 350 seconds at 48 kHz.
constexpr sf_count_t kMaxDecodedSamples = 1 << 27;  // read before folding down: bounds the time

// A file read a little at a time on the streaming worker, giving the very samples Decode would
// keep: surround folded to stereo, and formats Decode stores as int16 rounded the same way.
class FileDecoder : public AudioDecoder {
  public:
    // A failed open does not throw. The reason is kept in error_, and Read and Seek then report
    // failure through ok().
    explicit FileDecoder(const std::filesystem::path& path) : path_(path) {
        file_.handle = sf_open(path.c_str(), SFM_READ, &info_);
        if (!file_.handle)
            error_ = std::string("cannot open ") + path_.string() + ": " + sf_strerror(nullptr);
        quantise_ = FitsInt16(info_.format);
    }
    bool ok() const { return file_.handle && info_.channels >= 1; }

    // Returns the number of frames written, 0 at the end of the file, or -1 with the reason in
    // error_. The caller's buffer needs room for `frames` frames of at most two channels.
    long Read(float* out, int frames) override {
        if (!ok()) return -1;
        const int in = info_.channels;
        float* dst = out;
        // Surround frames are wider than the caller's buffer allows for, so they are read into
        // chunk_ and folded from there.
        if (in > 2) {
            chunk_.resize(static_cast<size_t>(frames) * in);
            dst = chunk_.data();
        }
        const sf_count_t got = sf_readf_float(file_.handle, dst, frames);
        // The error state is checked as well as the count, because a damaged file can deliver some
        // frames and still have failed.
        if (got < 0 || sf_error(file_.handle) != SF_ERR_NO_ERROR) {
            error_ = sf_strerror(file_.handle);
            return -1;
        }
        if (in > 2) {
            for (sf_count_t f = 0; f < got; ++f) {
                const float* src = chunk_.data() + f * in;
                float l = 0, r = 0;
                for (int c = 0; c < in; ++c)
                    (c % 2 == 0 ? l : r) += src[c];
                // Each side is averaged over its own number of channels, so the fold cannot exceed
                // the source's peak. With 5 channels the left takes 0, 2 and 4 and divides by 3,
                // while the right takes 1 and 3 and divides by 2.
                out[2 * f] = l / static_cast<float>((in + 1) / 2);
                out[2 * f + 1] = r / static_cast<float>(in / 2);
            }
        }
        const sf_count_t count = got * std::min(in, 2);
        for (sf_count_t i = 0; i < count; ++i) {
            float v = std::isfinite(out[i]) ? out[i] : 0.0f;
            // Takes the same round trip as a stored int16 sample: 0.3 scales to 9830.4, rounds to
            // 9830 and comes back as about 0.29999.
            if (quantise_) v = static_cast<float>(ToInt16(v)) * (1.0f / 32768.0f);
            out[i] = v;
        }
        return static_cast<long>(got);
    }

    bool Seek(std::int64_t frame) override {
        if (!ok()) return false;
        if (sf_seek(file_.handle, frame, SEEK_SET) < 0) {
            error_ = "cannot seek in " + path_.string();
            return false;
        }
        return true;
    }

    std::string Error() const override { return error_; }

  private:
    std::filesystem::path path_;
    SF_INFO info_{};
    SndFile file_;
    std::vector<float> chunk_;
    std::string error_;
    bool quantise_ = false;
};

} // namespace

// A friend of AudioClip, so it can fill the private fields that the public factories leave no
// other way to set.
struct AudioClipDecoder {
    // Appends the whole stream as interleaved mono or stereo. The frame count of the header is
    // only a hint: a corrupt one must not turn into a giant allocation. Fails with `tooLong` set
    // once the stream passes the budget.
    template <typename T>
    static bool ReadAll(SNDFILE* file, const SF_INFO& info, std::vector<T>& out, bool& tooLong) {
        const int inChannels = info.channels;
        const int outChannels = std::min(inChannels, 2);
        // The tightest of three limits, in frames. For 44.1 kHz stereo kept as int16 the time
        // limit wins with 39690000 frames; kept as float, the byte limit wins with 33554432, which
        // is about 12.7 minutes.
        const sf_count_t maxFrames =
            std::min<sf_count_t>({static_cast<sf_count_t>(kMaxClipSeconds) * info.samplerate,
                                  static_cast<sf_count_t>(kMaxClipBytes / sizeof(T)) / outChannels,
                                  kMaxDecodedSamples / inChannels});
        // Reserves at most 4194304 frames however long the header claims to be; beyond that the
        // vector grows with the data actually read.
        if (info.frames > 0)
            out.reserve(static_cast<size_t>(std::min<sf_count_t>({info.frames, maxFrames, 1 << 22})) *
                        outChannels);
        constexpr int kChunkFrames = 4096;
        std::vector<float> chunk;
        sf_count_t total = 0;
        tooLong = false;
        const bool direct =
            std::is_same_v<T, std::int16_t> && inChannels <= 2 && ReadsExactAsInt16(info.format);
        for (;;) {
            sf_count_t got = 0;
            // Resolved at compile time because sf_readf_short needs an int16 pointer, which the
            // float instantiation cannot supply.
            if constexpr (std::is_same_v<T, std::int16_t>) {
                if (direct) {
                    const size_t start = out.size();
                    // Grows by a full chunk so libsndfile can write straight into the clip's
                    // storage, then trims back to what arrived. A last read of 1000 frames leaves
                    // 1000 frames, not 4096.
                    out.resize(start + static_cast<size_t>(kChunkFrames) * outChannels);
                    got = sf_readf_short(file, out.data() + start, kChunkFrames);
                    out.resize(start + static_cast<size_t>(std::max<sf_count_t>(got, 0)) * outChannels);
                }
            }
            if (!direct) {
                chunk.resize(static_cast<size_t>(kChunkFrames) * inChannels);
                got = sf_readf_float(file, chunk.data(), kChunkFrames);
            }
            // The end of the stream and a read error both stop the loop here; the sf_error check
            // after it tells them apart.
            if (got <= 0) break;
            // Checked against frames really decoded, so a header that understates its length
            // cannot get past the limit. The storage is released at once, since the partial clip
            // is discarded.
            if (total + got > maxFrames) {
                tooLong = true;
                out.clear();
                out.shrink_to_fit();
                return false;
            }
            total += got;
            // The samples are already in `out`, unchanged from the file.
            if (direct) continue;
            // Written in place rather than pushed one by one: this loop is the whole cost of a
            // long clip.
            const size_t start = out.size();
            out.resize(start + static_cast<size_t>(got) * outChannels);
            T* dst = out.data() + start;
            auto put = [&dst](float v) {
                // A float file may hold NaN or inf, which would silence the whole mix.
                if (!std::isfinite(v)) v = 0.0f;
                if constexpr (std::is_same_v<T, float>)
                    *dst++ = v;
                else
                    *dst++ = ToInt16(v);
            };
            if (inChannels <= 2) {
                // Mono and stereo already have the output's interleaving, so the samples are
                // copied in order.
                for (sf_count_t i = 0; i < got * inChannels; ++i)
                    put(chunk[static_cast<size_t>(i)]);
                continue;
            }
            for (sf_count_t f = 0; f < got; ++f) {
                // Fold surround down: even channels to the left, odd ones to the right.
                const float* in = chunk.data() + f * inChannels;
                float l = 0, r = 0;
                for (int c = 0; c < inChannels; ++c)
                    (c % 2 == 0 ? l : r) += in[c];
                put(l / static_cast<float>((inChannels + 1) / 2));
                put(r / static_cast<float>(inChannels / 2));
            }
        }
        // Drops spare capacity left by the growth, as the clip keeps this vector for its whole
        // life.
        out.shrink_to_fit();
        return sf_error(file) == SF_ERR_NO_ERROR;
    }

    static std::shared_ptr<AudioClip> Decode(SNDFILE* file, const SF_INFO& info, std::string name,
                                             const std::string& source) {
        // Runs before anything divides by the channel count. The rate cap also keeps frame counts
        // within int: 900 seconds at 768000 Hz is 691200000 frames.
        if (info.channels < 1 || info.samplerate < 1 || info.samplerate > 768000) {
            Log::Error("[Audio] Cannot decode audio file " + source + ": unsupported layout");
            return AudioClip::Silent(std::move(name));
        }
        auto clip = std::make_shared<AudioClip>();
        clip->name_ = std::move(name);
        clip->frequency_ = info.samplerate;
        clip->channels_ = std::min(info.channels, 2);
        bool tooLong = false;
        // Just one of the two vectors is filled, and isInt16 later relies on the other staying
        // empty.
        const bool ok = FitsInt16(info.format) ? ReadAll(file, info, clip->pcm16_, tooLong)
                                               : ReadAll(file, info, clip->pcmFloat_, tooLong);
        if (tooLong) {
            Log::Error("[Audio] Cannot decode audio file " + source + ": longer than " +
                       std::to_string(kMaxClipSeconds / 60) + " minutes or " +
                       std::to_string(kMaxClipBytes >> 20) + " MB of samples");
            // The name has already been moved into the clip, so it is taken back from there.
            return AudioClip::Silent(std::move(clip->name_));
        }
        if (!ok) {
            Log::Error("[Audio] Cannot decode audio file " + source + ": " + sf_strerror(file));
            return AudioClip::Silent(std::move(clip->name_));
        }
        // One vector is empty, so the sum is the size of the other: 88200 stereo samples make
        // 44100 frames.
        clip->frames_ = static_cast<int>((clip->pcm16_.size() + clip->pcmFloat_.size()) / clip->channels_);
        return clip;
    }
};

// A valid clip with no frames at the default 44100 Hz mono, so callers can play a failed load
// without a null check.
std::shared_ptr<AudioClip> AudioClip::Silent(std::string name) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& path, std::string name) {
    if (name.empty()) name = path.stem().string();
    SF_INFO info{};
    SndFile file{sf_open(path.c_str(), SFM_READ, &info)};
    if (!file.handle) {
        // With no handle to ask, sf_strerror(nullptr) returns the error of the failed open.
        Log::Error("[Audio] Cannot open audio file " + path.string() + ": " + sf_strerror(nullptr));
        return Silent(std::move(name));
    }
    return AudioClipDecoder::Decode(file.handle, info, std::move(name), path.string());
}

std::shared_ptr<AudioClip> AudioClip::LoadMemory(std::span<const std::byte> bytes, std::string name) {
    // Declared before the handle so that it is destroyed after it: libsndfile holds a pointer to
    // `mem` until sf_close.
    MemoryFile mem{bytes};
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    SndFile file{sf_open_virtual(&io, SFM_READ, &info, &mem)};
    if (!file.handle) {
        Log::Error("[Audio] Cannot open audio data " + name + ": " + sf_strerror(nullptr));
        return Silent(std::move(name));
    }
    // A separate copy, because `name` is moved from in the same call that needs the text for error
    // lines.
    std::string source = name;
    return AudioClipDecoder::Decode(file.handle, info, std::move(name), source);
}

std::shared_ptr<AudioClip> AudioClip::Stream(const std::filesystem::path& path, std::string name) {
    if (name.empty()) name = path.stem().string();
    SF_INFO info{};
    {
        // This handle only probes the header and closes with the block; each decoder opens its own
        // later.
        SndFile file{sf_open(path.c_str(), SFM_READ, &info)};
        if (!file.handle) {
            Log::Error("[Audio] Cannot open audio file " + path.string() + ": " + sf_strerror(nullptr));
            return Silent(std::move(name));
        }
        if (info.channels < 1 || info.samplerate < 1 || info.samplerate > 768000 || info.frames <= 0 ||
            info.frames == SF_COUNT_MAX || !info.seekable)
            return Load(path, std::move(name)); // no usable length or layout: Load decides and logs
    }
    // Only the time limit applies, as the samples are not kept in memory. It also makes the
    // narrowing of the frame count to int below lossless.
    if (info.frames > static_cast<sf_count_t>(kMaxClipSeconds) * info.samplerate) {
        Log::Error("[Audio] Cannot decode audio file " + path.string() + ": longer than " +
                   std::to_string(kMaxClipSeconds / 60) + " minutes or " +
                   std::to_string(kMaxClipBytes >> 20) + " MB of samples");
        return Silent(std::move(name));
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->frequency_ = info.samplerate;
    clip->channels_ = std::min(info.channels, 2);
    clip->frames_ = static_cast<int>(info.frames);
    // The path is captured by value, so the clip can open decoders long after the caller's path is
    // gone. If the file has vanished by then, the decoder still exists and reports the failure
    // from Read.
    clip->open_ = [path]() -> std::unique_ptr<AudioDecoder> {
        auto decoder = std::make_unique<FileDecoder>(path);
        return decoder;
    };
    return clip;
}

// `frames` is taken on trust as the clip's length; nothing is decoded here to confirm it. Zero
// frames are accepted, an empty factory is not.
std::shared_ptr<AudioClip> AudioClip::CreateStreamed(std::string name, int frequency, int channels,
                                                     int frames, DecoderFactory open) {
    if (frequency <= 0 || (channels != 1 && channels != 2) || frames < 0 || !open) {
        Log::Error("[Audio] Invalid sample layout for clip " + name);
        return Silent(std::move(name));
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->frequency_ = frequency;
    clip->channels_ = channels;
    clip->frames_ = frames;
    clip->open_ = std::move(open);
    return clip;
}

std::unique_ptr<AudioDecoder> AudioClip::OpenDecoder() const {
    return open_ ? open_() : nullptr;
}

namespace {
// The channel test comes before the modulo, so zero channels cannot divide by zero. Three samples
// in stereo are refused as half a frame, while an empty vector passes as a clip of no frames.
template <typename T> bool ValidLayout(int frequency, int channels, const std::vector<T>& samples) {
    return frequency > 0 && (channels == 1 || channels == 2) && samples.size() % channels == 0 &&
           samples.size() / channels <= static_cast<size_t>(INT_MAX);
}
} // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int frequency, int channels,
                                             std::vector<float> samples) {
    if (!ValidLayout(frequency, channels, samples)) {
        Log::Error("[Audio] Invalid sample layout for clip " + name);
        return Silent(std::move(name));
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->frequency_ = frequency;
    clip->channels_ = channels;
    clip->frames_ = static_cast<int>(samples.size() / channels);
    // One NaN or infinity would spread through the mix, so such samples become silence before the
    // clip is shared.
    for (float& s : samples)
        if (!std::isfinite(s)) s = 0.0f;
    clip->pcmFloat_ = std::move(samples);
    return clip;
}

// Integer samples cannot be NaN or infinite, so they are moved in without a scan.
std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int frequency, int channels,
                                             std::vector<std::int16_t> samples) {
    if (!ValidLayout(frequency, channels, samples)) {
        Log::Error("[Audio] Invalid sample layout for clip " + name);
        return Silent(std::move(name));
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->frequency_ = frequency;
    clip->channels_ = channels;
    clip->frames_ = static_cast<int>(samples.size() / channels);
    clip->pcm16_ = std::move(samples);
    return clip;
}
