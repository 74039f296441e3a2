#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

// Decoded PCM, interleaved, mono or stereo, at the file's own sample rate (the mixer resamples).
// Sources of 16 bits or less (and lossy ones) are kept as int16 to halve the memory of music;
// deeper sources stay float. The samples never change after creation, so the audio thread can
// read them while the main thread holds the clip.
class AudioDecoder;

class AudioClip {
  public:
    using DecoderFactory = std::function<std::unique_ptr<AudioDecoder>()>;

    // Decodes WAV, OGG, FLAC, MP3 (anything libsndfile reads). A missing or undecodable file
    // logs one error naming it and gives a silent clip, and so does one longer than 15 minutes or
    // 256 MB of samples (decoding stops there). The name defaults to the file's stem.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& path, std::string name = {});
    // Same, from bytes in memory; `name` also names the source in the error line.
    static std::shared_ptr<AudioClip> LoadMemory(std::span<const std::byte> bytes, std::string name);
    // Builds a clip from interleaved samples (synthesis, tests).
    static std::shared_ptr<AudioClip> Create(std::string name, int frequency, int channels,
                                             std::vector<float> samples);
    static std::shared_ptr<AudioClip> Create(std::string name, int frequency, int channels,
                                             std::vector<std::int16_t> samples);
    // A clip read as it plays (music): only the header is read here, for the layout and the
    // length, and the mixer decodes the samples ahead of playback on the streaming worker, and
    // not at all without an output device. Errors are those of Load (an unopenable file, over 15
    // minutes); a file whose header gives no length is decoded whole by Load instead.
    static std::shared_ptr<AudioClip> Stream(const std::filesystem::path& path, std::string name = {});
    // A streamed clip of `frames` frames whose samples come from `open` (tests, synthesis).
    static std::shared_ptr<AudioClip> CreateStreamed(std::string name, int frequency, int channels,
                                                     int frames, DecoderFactory open);

    int samples() const { return frames_; } // frames, not individual channel samples
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    float length() const { return frequency_ > 0 ? static_cast<float>(frames_) / frequency_ : 0.0f; }
    const std::string& name() const { return name_; }
    void name(std::string value) { name_ = std::move(value); }

    bool isStreamed() const { return static_cast<bool>(open_); }
    // A new decoder at the start of a streamed clip's samples; null for a decoded clip.
    std::unique_ptr<AudioDecoder> OpenDecoder() const;

    bool isInt16() const { return !pcm16_.empty(); }
    const float* floatData() const { return pcmFloat_.data(); }
    const std::int16_t* int16Data() const { return pcm16_.data(); }

    // Use the factory functions; public only for std::make_shared.
    AudioClip() = default;

  private:
    static std::shared_ptr<AudioClip> Silent(std::string name);

    std::string name_;
    int frequency_ = 44100;
    int channels_ = 1;
    int frames_ = 0;
    std::vector<float> pcmFloat_;
    std::vector<std::int16_t> pcm16_;
    DecoderFactory open_;

    friend struct AudioClipDecoder;
};
