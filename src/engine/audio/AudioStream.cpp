/*
 * Reads streamed clips ahead of playback on one background thread. Open hands a new stream to the
 * worker, which refers to it weakly and calls Fill on each live stream in turn; Fill opens the
 * decoder on its first pass and lets Produce write one chunk into the ring. The mixing side reads
 * through available, Frame and Consume. Both counters only grow, so their difference is the ring's
 * fill level, and each is written by one side alone.
 */
#include "engine/audio/AudioStream.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// The one thread that decodes every open stream. Its lock guards only the list; decoding runs
// with no lock held, so the main thread opening a stream never waits for a decode.
class StreamWorker {
  public:
    static StreamWorker& Get() {
        static StreamWorker worker;
        return worker;
    }

    void Add(const std::shared_ptr<AudioStream>& stream) {
        {
            std::lock_guard lock(mutex_);
            streams_.push_back(stream);
            // Started by the first stream, under the lock so that two callers cannot both start
            // it.
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_one();
    }

    ~StreamWorker() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        // Must finish before the members go, since Run uses them; not joinable when no stream was
        // ever added.
        if (thread_.joinable()) thread_.join();
    }

  private:
    void Run() {
        std::vector<std::shared_ptr<AudioStream>> live;
        std::unique_lock lock(mutex_);
        while (!stop_) {
            live.clear();
            // Drops expired entries and takes strong references to the others, so decoding can go
            // on unlocked while Add changes the list.
            std::erase_if(streams_, [&](const std::weak_ptr<AudioStream>& w) {
                auto s = w.lock();
                if (!s) return true;
                live.push_back(std::move(s));
                return false;
            });
            lock.unlock();
            bool worked = false;
            for (auto& s : live)
                worked = s->Fill() || worked;
            live.clear(); // a stream its voice dropped meanwhile goes here, off the audio thread
            lock.lock();
            // The ring holds a second: polling every few milliseconds keeps it topped up.
            if (!worked && !stop_) wake_.wait_for(lock, std::chrono::milliseconds(5));
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::weak_ptr<AudioStream>> streams_;
    std::thread thread_;
    bool stop_ = false;
};

} // namespace

std::shared_ptr<AudioStream> AudioStream::Open(std::shared_ptr<const AudioClip> clip, std::int64_t start) {
    // The constructor relies on this: it dereferences the clip and clamps the start to 0..length -
    // 1.
    if (!clip || !clip->isStreamed() || clip->samples() <= 0) return nullptr;
    auto stream = std::make_shared<AudioStream>(std::move(clip), start);
    StreamWorker::Get().Add(stream);
    return stream;
}

// At 44100 Hz a chunk is 11025 frames and the ring 44100. The initialisers build on each other in
// the order the members are declared.
AudioStream::AudioStream(std::shared_ptr<const AudioClip> clip, std::int64_t start)
    : clip_(std::move(clip)), channels_(clip_->channels()), frames_(clip_->samples()),
      chunk_(std::max(64, static_cast<int>(clip_->frequency() * kChunkSeconds))), capacity_(chunk_ * kChunks),
      ring_(static_cast<size_t>(capacity_) * channels_),
      head_(std::clamp<std::int64_t>(start, 0, frames_ - 1)), decodeAt_(head_) {}

AudioStream::~AudioStream() = default;

// The acquire pairs with the release in Produce, so the samples counted here are visible.
int AudioStream::available() const {
    return static_cast<int>(written_.load(std::memory_order_acquire) - read_.load(std::memory_order_relaxed));
}

const float* AudioStream::Frame(int offset) const {
    const std::uint64_t at = (read_.load(std::memory_order_relaxed) + static_cast<std::uint64_t>(offset)) %
                             static_cast<std::uint64_t>(capacity_);
    return ring_.data() + at * channels_;
}

void AudioStream::Consume(int frames) {
    if (frames <= 0) return;
    frames = std::min(frames, available());
    head_ = (head_ + frames) % frames_;
    // Released last: from here on Fill may overwrite these slots.
    read_.store(read_.load(std::memory_order_relaxed) + static_cast<std::uint64_t>(frames),
                std::memory_order_release);
}

bool AudioStream::Fill() {
    const std::uint64_t written = written_.load(std::memory_order_relaxed);
    const int room = capacity_ - static_cast<int>(written - read_.load(std::memory_order_acquire));
    if (room < chunk_) return false;
    if (!opened_) {
        opened_ = true;
        decoder_ = clip_->OpenDecoder();
        if (!decoder_ || (decodeAt_ > 0 && !decoder_->Seek(decodeAt_))) {
            Log::Error("[Audio] Cannot stream audio " + clip_->name() + ": " +
                       (decoder_ ? decoder_->Error() : std::string("cannot open")));
            // Produce then writes silence, so the stream still primes and its voice keeps moving.
            failed_ = true;
        }
    }
    Produce(chunk_);
    // Set after the first chunk is published, so whoever sees it true finds frames available.
    primed_.store(true, std::memory_order_release);
    return true;
}

// With 15000 frames in the clip, decodeAt_ at 11025 and a chunk of 11025, this writes 3975 frames
// up to the end, then 7050 from the start.
void AudioStream::Produce(int frames) {
    std::uint64_t at = written_.load(std::memory_order_relaxed);
    while (frames > 0) {
        const auto slot = static_cast<int>(at % static_cast<std::uint64_t>(capacity_));
        // Up to the ring's wrap and the clip's end, whichever comes first.
        const int span =
            static_cast<int>(std::min<std::int64_t>({frames, capacity_ - slot, frames_ - decodeAt_}));
        float* dst = ring_.data() + static_cast<size_t>(slot) * channels_;
        long got = 0;
        if (!failed_) {
            while (got < span) {
                const long n = decoder_->Read(dst + got * channels_, span - static_cast<int>(got));
                if (n < 0) {
                    Log::Error("[Audio] Cannot stream audio " + clip_->name() + ": " + decoder_->Error());
                    failed_ = true;
                    break;
                }
                if (n == 0) break; // shorter than its header said: the rest is silence
                got += n;
            }
        }
        // Also clears samples left from the ring's previous lap, and keeps ring and clip positions
        // in step after a short read.
        std::fill(dst + got * channels_, dst + static_cast<size_t>(span) * channels_, 0.0f);
        // A single NaN would spoil the sum of all voices for that sample.
        for (float* s = dst; s < dst + got * channels_; ++s)
            if (!std::isfinite(*s)) *s = 0.0f;
        at += static_cast<std::uint64_t>(span);
        written_.store(at, std::memory_order_release);
        frames -= span;
        decodeAt_ += span;
        if (decodeAt_ >= frames_) {
            decodeAt_ = 0;
            if (!failed_ && !decoder_->Seek(0)) {
                Log::Error("[Audio] Cannot stream audio " + clip_->name() + ": " + decoder_->Error());
                failed_ = true;
            }
        }
    }
}
