#include "engine/audio/Mixer.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioStream.h"

#include <algorithm>
#include <cmath>

struct Mixer::Voice {
    VoiceId id = 0; // 0 once stopped: a tail that only fades out
    std::shared_ptr<const AudioClip> clip;
    std::shared_ptr<AudioStream> stream; // streamed clips while decoding is on
    std::uint64_t order = 0;
    double position = 0.0;
    float pitch = 1.0f;
    float volume = 1.0f;
    float gain = 0.0f; // what is applied now; walks to target
    float target = 0.0f;
    float gainStep = 0.0f;
    bool loop = false;
    bool paused = false;
    bool done = false;
};

namespace {

constexpr float kMaxPitch = 3.0f;
constexpr float kClipKnee = 0.8f; // the sum stays linear below this, then bends towards 1

inline float Sample(float s) {
    return s;
}
inline float Sample(std::int16_t s) {
    return static_cast<float>(s) * (1.0f / 32768.0f);
}

constexpr double kFixedOne = 4294967296.0; // 32.32 fixed point

// The inner loop where both neighbours lie inside the clip: positions in fixed point (an integer
// add per frame instead of a double chain), and no gain chain at all when the gain is steady.
template <bool Ramping, typename T, int C>
void Stretch(const T* pcm, std::uint64_t& p, std::uint64_t dp, float& gain, float gainStep, float* out,
             int count) {
    float g = gain;
    for (int i = 0; i < count; ++i) {
        const auto i0 = static_cast<std::size_t>(p >> 32);
        const float frac = static_cast<float>(static_cast<std::uint32_t>(p)) * (1.0f / 4294967296.0f);
        if constexpr (C == 1) {
            const float a = Sample(pcm[i0]);
            const float v = (a + (Sample(pcm[i0 + 1]) - a) * frac) * g;
            out[2 * i] += v;
            out[2 * i + 1] += v;
        } else {
            const float al = Sample(pcm[2 * i0]), ar = Sample(pcm[2 * i0 + 1]);
            out[2 * i] += (al + (Sample(pcm[2 * i0 + 2]) - al) * frac) * g;
            out[2 * i + 1] += (ar + (Sample(pcm[2 * i0 + 3]) - ar) * frac) * g;
        }
        if constexpr (Ramping) g += gainStep;
        p += dp;
    }
    gain = g;
}

// Back into [0, end) after a looping voice ran past its end (a huge step may pass it many times).
inline double Wrap(double pos, double end) {
    return pos - end < end ? pos - end : std::fmod(pos, end);
}

// Steps from here on would not fit the fixed point's integer part; such voices take the slow loop.
constexpr double kMaxFixedStep = 1073741824.0; // 2^30

// Linear interpolation between source frames; `out` accumulates. Returns the frames rendered,
// fewer than asked when a non-looping voice reaches its end.
template <typename T, int C>
int Render(const T* pcm, int n, bool loop, double& pos, double step, float& gain, float gainStep, float* out,
           int frames) {
    const double end = n;
    int i = 0;
    if (step > 0.0 && step < kMaxFixedStep && pos < end - 1.0) {
        std::uint64_t p = static_cast<std::uint64_t>(pos * kFixedOne);
        const auto dp = static_cast<std::uint64_t>(step * kFixedOne);
        // Counted in the same fixed point the loop walks, so a tiny step cannot ask for more
        // frames than the block has, and the last frame read still has its right neighbour.
        const std::uint64_t last = static_cast<std::uint64_t>(n - 1) << 32;
        const std::uint64_t room = dp == 0 ? UINT64_MAX : (last - 1 - p) / dp + 1;
        i = room < static_cast<std::uint64_t>(frames) ? static_cast<int>(room) : frames;
        if (gainStep != 0.0f)
            Stretch<true, T, C>(pcm, p, dp, gain, gainStep, out, i);
        else
            Stretch<false, T, C>(pcm, p, dp, gain, gainStep, out, i);
        pos = static_cast<double>(p) / kFixedOne;
        if (pos >= end) { // a step of more than a frame jumped over the last one
            if (!loop) return i;
            pos = Wrap(pos, end);
        }
    }
    for (; i < frames; ++i) {
        const int i0 = static_cast<int>(pos);
        const float frac = static_cast<float>(pos - i0);
        int i1 = i0 + 1;
        if (i1 >= n) i1 = loop ? 0 : n - 1;
        float l, r;
        if constexpr (C == 1) {
            const float a = Sample(pcm[i0]);
            l = r = a + (Sample(pcm[i1]) - a) * frac;
        } else {
            const float al = Sample(pcm[2 * i0]), ar = Sample(pcm[2 * i0 + 1]);
            l = al + (Sample(pcm[2 * i1]) - al) * frac;
            r = ar + (Sample(pcm[2 * i1 + 1]) - ar) * frac;
        }
        out[2 * i] += l * gain;
        out[2 * i + 1] += r * gain;
        gain += gainStep;
        pos += step;
        if (pos >= end) {
            if (!loop) return i + 1;
            pos = Wrap(pos, end);
        }
    }
    return frames;
}

// A streamed voice reads its ring, where frame i of the clip lies (i - head) mod n frames in. The
// neighbours are the ones Render takes. Stops early with `starved` set when the frames it needs are
// not decoded yet, and drops what the position has left behind. `out` null walks without samples.
int RenderStream(AudioStream& s, int n, bool loop, double& pos, double step, float& gain, float gainStep,
                 float* out, int frames, bool& starved) {
    const std::int64_t avail = s.available();
    const std::int64_t head = s.head();
    const double end = n;
    const bool stereo = s.channels() == 2;
    int played = 0;
    bool ended = false;
    while (played < frames) {
        const auto i0 = static_cast<std::int64_t>(pos);
        std::int64_t d = i0 - head;
        if (d < 0) d += n;
        const bool last = !loop && i0 + 1 >= n; // no right neighbour: the frame itself
        if (d + (last ? 1 : 2) > avail) {
            starved = true;
            break;
        }
        if (out) {
            const float frac = static_cast<float>(pos - static_cast<double>(i0));
            const float* a = s.Frame(static_cast<int>(d));
            const float* b = last ? a : s.Frame(static_cast<int>(d + 1));
            const float l = a[0] + (b[0] - a[0]) * frac;
            const float r = stereo ? a[1] + (b[1] - a[1]) * frac : l;
            out[2 * played] += l * gain;
            out[2 * played + 1] += r * gain;
        }
        gain += gainStep;
        pos += step;
        ++played;
        if (pos >= end) {
            if (!loop) {
                ended = true;
                break;
            }
            pos = Wrap(pos, end);
        }
    }
    if (!ended) {
        std::int64_t behind = static_cast<std::int64_t>(pos) - head;
        if (behind < 0) behind += n;
        s.Consume(static_cast<int>(std::min(behind, avail)));
    }
    return played;
}

// The same walk without samples.
int Skip(int n, bool loop, double& pos, double step, float& gain, float gainStep, int frames) {
    const double end = n;
    gain += gainStep * static_cast<float>(frames);
    const double next = pos + step * frames;
    if (next < end) {
        pos = next;
        return frames;
    }
    if (loop) {
        pos = std::fmod(next, end);
        return frames;
    }
    // The frame that crosses the end is the last one played; clamped before the cast, as the
    // quotient of a tiny step does not fit an int.
    const double need = std::ceil((end - pos) / step);
    pos = end;
    return need < frames ? std::max(1, static_cast<int>(need)) : frames;
}

float SoftClip(float x) {
    const float a = std::fabs(x);
    if (a <= kClipKnee) return x;
    if (std::isnan(a)) return 0.0f; // huge voices of opposite sign summed to inf - inf
    const float bent = kClipKnee + (1.0f - kClipKnee) * std::tanh((a - kClipKnee) / (1.0f - kClipKnee));
    return std::copysign(bent, x);
}

bool Usable(float v) {
    return std::isfinite(v);
}

} // namespace

Mixer::Mixer(int sampleRate)
    : sampleRate_(sampleRate > 0 ? sampleRate : 44100),
      rampFrames_(std::max(1.0f, static_cast<float>(sampleRate_ * kRampSeconds))) {
    voices_.reserve(kMaxVoices + 16);
}

Mixer::~Mixer() = default;

Mixer::Voice* Mixer::Find(VoiceId id) {
    if (id == 0) return nullptr;
    for (auto& v : voices_)
        if (v.id == id && !v.done) return &v;
    return nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const {
    return const_cast<Mixer*>(this)->Find(id);
}

void Mixer::Retarget(Voice& v) const {
    // A pitch of 0 holds the voice where it is: silent, like a pause.
    v.target = (v.paused || v.id == 0 || v.pitch == 0.0f) ? 0.0f : v.volume;
    v.gainStep = (v.target - v.gain) / rampFrames_;
}

void Mixer::Purge() {
    std::erase_if(voices_, [](const Voice& v) { return v.done; });
}

VoiceId Mixer::Play(std::shared_ptr<const AudioClip> clip, const VoiceStart& start) {
    if (!clip || clip->samples() <= 0) return 0;
    const double position = std::clamp(std::isfinite(start.position) ? start.position : 0.0, 0.0,
                                       std::nextafter(static_cast<double>(clip->samples()), 0.0));
    // Opened before taking the lock: the worker decodes the first chunk while the voice waits.
    std::shared_ptr<AudioStream> stream;
    if (clip->isStreamed() && decodeStreams_.load())
        stream = AudioStream::Open(clip, static_cast<std::int64_t>(position));
    std::lock_guard lock(mutex_);
    Purge();
    // Full: take over the oldest tail, else the oldest playing one-shot; never a loop or a held voice.
    auto oldest = [&](auto pred) {
        auto best = voices_.end();
        for (auto it = voices_.begin(); it != voices_.end(); ++it)
            if (pred(*it) && (best == voices_.end() || it->order < best->order)) best = it;
        return best;
    };
    while (voices_.size() >= kMaxVoices) {
        auto victim = oldest([](const Voice& v) { return v.id == 0; });
        if (victim == voices_.end()) victim = oldest([](const Voice& v) { return !v.loop && !v.paused; });
        if (victim == voices_.end()) return 0;
        voices_.erase(victim);
    }
    Voice v;
    v.id = nextId_++;
    v.order = nextOrder_++;
    v.clip = std::move(clip);
    v.stream = std::move(stream);
    v.position = position;
    v.pitch = Usable(start.pitch) ? std::clamp(start.pitch, 0.0f, kMaxPitch) : 1.0f;
    v.volume = Usable(start.volume) ? std::max(start.volume, 0.0f) : 1.0f;
    v.loop = start.loop;
    v.paused = start.paused;
    Retarget(v);
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void Mixer::Stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) {
        v->id = 0;
        Retarget(*v);
    }
}

void Mixer::StopAll() {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_) {
        v.id = 0;
        Retarget(v);
    }
}

void Mixer::SetVolume(VoiceId id, float volume) {
    if (!Usable(volume)) return;
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id); v && v->volume != std::max(volume, 0.0f)) {
        v->volume = std::max(volume, 0.0f);
        Retarget(*v);
    }
}

void Mixer::SetPitch(VoiceId id, float pitch) {
    if (!Usable(pitch)) return;
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v) return;
    const float next = std::clamp(pitch, 0.0f, kMaxPitch);
    const bool crossesZero = (v->pitch == 0.0f) != (next == 0.0f);
    v->pitch = next;
    if (crossesZero) Retarget(*v); // fades out or back in
}

void Mixer::SetLoop(VoiceId id, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id)) v->loop = loop;
}

void Mixer::SetPaused(VoiceId id, bool paused) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(id); v && v->paused != paused) {
        v->paused = paused;
        Retarget(*v);
    }
}

void Mixer::SetPosition(VoiceId id, double frame) {
    if (!std::isfinite(frame)) return;
    std::lock_guard lock(mutex_);
    Voice* v = Find(id);
    if (!v) return;
    frame = std::clamp(frame, 0.0, std::nextafter(static_cast<double>(v->clip->samples()), 0.0));
    // A streamed voice reads the new position from a fresh ring; the tail keeps the old one.
    std::shared_ptr<AudioStream> fresh;
    if (v->stream) fresh = AudioStream::Open(v->clip, static_cast<std::int64_t>(frame));
    if (v->gain > 0.0f) {
        // Crossfade: the old position fades out as a tail while the new one fades in.
        Voice tail = *v;
        tail.id = 0;
        tail.order = nextOrder_++;
        Retarget(tail);
        v->gain = 0.0f;
        v->position = frame;
        v->stream = std::move(fresh);
        Retarget(*v);
        voices_.push_back(std::move(tail)); // may move *v; not used below
    } else {
        v->position = frame;
        v->stream = std::move(fresh);
    }
}

VoiceStatus Mixer::Status(VoiceId id) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(id);
    if (!v) return {};
    VoiceStatus s{true, v->paused, v->position};
    if (v->stream) {
        s.buffering = !v->stream->primed();
        std::int64_t behind = static_cast<std::int64_t>(v->position) - v->stream->head();
        if (behind < 0) behind += v->clip->samples();
        s.bufferedFrames = std::max(0, v->stream->available() - static_cast<int>(behind));
    }
    return s;
}

void Mixer::SetStreamDecoding(bool on) {
    decodeStreams_.store(on);
    std::lock_guard lock(mutex_);
    for (auto& v : voices_) {
        if (!on)
            v.stream.reset();
        else if (v.clip->isStreamed() && !v.stream && !v.done)
            v.stream = AudioStream::Open(v.clip, static_cast<std::int64_t>(v.position));
    }
}

std::uint64_t Mixer::Underruns() const {
    std::lock_guard lock(mutex_);
    return underruns_;
}

int Mixer::ActiveVoices() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.id != 0 && !v.done; }));
}

void Mixer::SetGlobalVolume(float volume) {
    if (!Usable(volume)) return;
    std::lock_guard lock(mutex_);
    globalVolume_ = std::clamp(volume, 0.0f, 1.0f);
    globalStep_ = (globalVolume_ - globalGain_) / rampFrames_;
}

float Mixer::GlobalVolume() const {
    std::lock_guard lock(mutex_);
    return globalVolume_;
}

void Mixer::Process(Voice& v, float* out, int frames) {
    const AudioClip& clip = *v.clip;
    const int n = clip.samples();
    const double step = static_cast<double>(v.pitch) * clip.frequency() / sampleRate_;
    int done = 0;
    while (done < frames && !v.done) {
        int seg = frames - done;
        bool reaches = false;
        if (v.gain == v.target) {
            v.gainStep = 0.0f;
            if (v.target == 0.0f && v.id == 0) {
                v.done = true;
                return;
            }
            if (v.target == 0.0f && (v.paused || v.pitch == 0.0f)) return;
        } else {
            const double toTarget = std::ceil((v.target - v.gain) / v.gainStep - 1e-4);
            if (!(toTarget >= 1.0) || !std::isfinite(toTarget)) { // arrived, or a step too small to move
                v.gain = v.target;
                continue;
            }
            if (toTarget <= seg) {
                seg = static_cast<int>(toTarget);
                reaches = true;
            }
        }
        int played;
        float* dst = out ? out + 2 * done : nullptr;
        const bool silent = v.gain == 0.0f && v.gainStep == 0.0f;
        if (v.stream) {
            bool starved = false;
            played = RenderStream(*v.stream, n, v.loop, v.position, step, v.gain, v.gainStep,
                                  silent ? nullptr : dst, seg, starved);
            if (starved) {
                if (v.stream->primed()) ++underruns_;
                if (v.id == 0) v.done = true; // a stopped tail with nothing left to fade
                return;
            }
        } else if (!dst || silent || clip.isStreamed()) {
            played = Skip(n, v.loop, v.position, step, v.gain, v.gainStep, seg);
        } else if (clip.isInt16()) {
            played = clip.channels() == 1 ? Render<std::int16_t, 1>(clip.int16Data(), n, v.loop, v.position,
                                                                    step, v.gain, v.gainStep, dst, seg)
                                          : Render<std::int16_t, 2>(clip.int16Data(), n, v.loop, v.position,
                                                                    step, v.gain, v.gainStep, dst, seg);
        } else {
            played = clip.channels() == 1 ? Render<float, 1>(clip.floatData(), n, v.loop, v.position, step,
                                                             v.gain, v.gainStep, dst, seg)
                                          : Render<float, 2>(clip.floatData(), n, v.loop, v.position, step,
                                                             v.gain, v.gainStep, dst, seg);
        }
        if (played < seg || (!v.loop && v.position >= n)) {
            v.done = true; // a one-shot ran off its end
            return;
        }
        if (reaches) v.gain = v.target;
        done += seg;
    }
}

void Mixer::StepGlobal(int frames) {
    const float next = globalGain_ + globalStep_ * static_cast<float>(frames);
    const bool passed = globalStep_ >= 0.0f ? next >= globalVolume_ : next <= globalVolume_;
    globalGain_ = passed ? globalVolume_ : next;
}

void Mixer::Mix(float* out, int frames) {
    if (!out || frames <= 0) return;
    std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
        if (!v.done) Process(v, out, frames);
    for (int i = 0; i < frames; ++i) {
        if (globalGain_ != globalVolume_) StepGlobal(1);
        out[2 * i] = SoftClip(out[2 * i] * globalGain_);
        out[2 * i + 1] = SoftClip(out[2 * i + 1] * globalGain_);
    }
}

void Mixer::Advance(int frames) {
    if (frames <= 0) return;
    std::lock_guard lock(mutex_);
    for (auto& v : voices_)
        if (!v.done) Process(v, nullptr, frames);
    if (globalGain_ != globalVolume_) StepGlobal(frames);
}
