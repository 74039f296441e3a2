#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class AudioClip;

using VoiceId = std::uint64_t; // 0 is no voice; ids are never reused

struct VoiceStart {
    float volume = 1.0f;
    float pitch = 1.0f; // playback rate: 0.5 plays the clip in twice the time
    bool loop = false;
    bool paused = false;   // created paused: silent and still until resumed
    double position = 0.0; // in source frames
};

struct VoiceStatus {
    bool active = false; // exists and was neither stopped nor has it reached its end
    bool paused = false;
    double position = 0.0; // in source frames
    // Streamed clips: waiting for the first decoded frames (the position holds meanwhile), and
    // the frames decoded ahead of the position.
    bool buffering = false;
    int bufferedFrames = 0;
};

// Sums voices into interleaved stereo float at one output rate.
//
// Threading: one mutex guards the voices. The audio thread holds it for the length of one
// Mix call (well under a millisecond for a device block); the main thread holds it only to
// read or change a few fields. The audio thread never allocates or frees: finished voices
// are only marked, and the main thread drops them (and their clip references) on its next
// Play.
//
// Streamed clips are decoded ahead on the streaming worker into each voice's ring (see
// AudioStream); Mix only reads what is there. A voice whose ring runs dry holds where it is,
// silent, and the block counts as an underrun; it goes on once the worker catches up. Without
// an output (the null device) nothing is decoded and such voices move on silently.
//
// Clicks: every gain change (start, stop, pause, resume, volume, seek) is a linear ramp of
// kRampSeconds; a seek crossfades the old position out while the new one fades in.
class Mixer {
  public:
    static constexpr int kMaxVoices = 128;
    static constexpr double kRampSeconds = 0.005;

    explicit Mixer(int sampleRate = 44100);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int sampleRate() const { return sampleRate_; }

    // Returns 0 for a missing or empty clip, or when every voice is busy with looping or
    // held sounds (otherwise the oldest fading or one-shot voice is taken over).
    VoiceId Play(std::shared_ptr<const AudioClip> clip, const VoiceStart& start = {});
    void Stop(VoiceId id); // fades out; the id is inactive at once
    void StopAll();

    void SetVolume(VoiceId id, float volume);
    void SetPitch(VoiceId id, float pitch);
    void SetLoop(VoiceId id, bool loop);
    void SetPaused(VoiceId id, bool paused);
    void SetPosition(VoiceId id, double frame);
    VoiceStatus Status(VoiceId id) const;
    int ActiveVoices() const;

    // Off: streamed clips are not decoded (no output to hear them); the voices keep their timing.
    void SetStreamDecoding(bool on);
    // Blocks in which a streamed voice that had started ran out of decoded frames.
    std::uint64_t Underruns() const;

    void SetGlobalVolume(float volume);
    float GlobalVolume() const;

    // Writes `frames` stereo frames (2 * frames floats), overwriting `out`.
    void Mix(float* out, int frames);
    // Moves every voice on by `frames` output frames exactly as Mix would, without the
    // samples (the null device).
    void Advance(int frames);

  private:
    struct Voice;
    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    void Retarget(Voice& v) const;
    void Process(Voice& v, float* out, int frames);
    void Purge();
    void StepGlobal(int frames);

    const int sampleRate_;
    const float rampFrames_;
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
    std::uint64_t nextOrder_ = 1;
    float globalVolume_ = 1.0f;
    float globalGain_ = 1.0f;
    float globalStep_ = 0.0f;
    std::atomic<bool> decodeStreams_{true};
    std::uint64_t underruns_ = 0;
};
