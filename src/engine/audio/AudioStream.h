#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AudioClip;

// The samples of a streamed clip, read front to back. Made and used on the streaming worker only.
class AudioDecoder {
  public:
    virtual ~AudioDecoder() = default;
    // Up to `frames` interleaved frames in the clip's channel count (mono or stereo); fewer at the
    // end of the data, -1 on an error.
    virtual long Read(float* out, int frames) = 0;
    virtual bool Seek(std::int64_t frame) = 0;
    virtual std::string Error() const { return "cannot decode"; }
};

// One voice's read-ahead of a streamed clip: a ring of decoded frames that the streaming worker
// fills in chunks and the mixer drains. The worker decodes on past the clip's end from its start
// again, so a loop (even one switched on late) finds its next frames in place; a voice that does
// not loop just stops reading at the end.
//
// Threading: one producer (the worker) and one consumer (the mixer, under its own lock); they
// share only the two counters below, so neither ever waits for the other. A stream is made and
// dropped on the main thread; the worker keeps it alive while it decodes into it.
class AudioStream {
  public:
    static constexpr double kChunkSeconds = 0.25;
    static constexpr int kChunks = 4; // the ring holds a second

    // Registers a stream of `clip` starting at source frame `start`; the worker opens the decoder
    // and fills the ring, the caller never waits for it.
    static std::shared_ptr<AudioStream> Open(std::shared_ptr<const AudioClip> clip, std::int64_t start);

    AudioStream(std::shared_ptr<const AudioClip> clip, std::int64_t start);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // Consumer side. Frames are counted from `head()`, the source frame at the ring's front.
    bool primed() const { return primed_.load(std::memory_order_acquire); }
    int available() const;
    const float* Frame(int offset) const; // `offset` < available()
    void Consume(int frames);
    std::int64_t head() const { return head_; }
    int channels() const { return channels_; }

    // Producer side: decodes one chunk when the ring has room for it. False when there was
    // nothing to do.
    bool Fill();

  private:
    void Produce(int frames); // decodes `frames` at the write end, wrapping the clip as needed

    std::shared_ptr<const AudioClip> clip_;
    const int channels_;
    const std::int64_t frames_; // the clip's length
    const int chunk_;
    const int capacity_;
    std::vector<float> ring_;
    std::atomic<std::uint64_t> written_{0};
    std::atomic<std::uint64_t> read_{0};
    std::atomic<bool> primed_{false};
    std::int64_t head_;     // consumer's
    std::int64_t decodeAt_; // worker's: the next source frame to decode
    std::unique_ptr<AudioDecoder> decoder_;
    bool opened_ = false;
    bool failed_ = false; // logged once; the rest plays as silence
};
