#pragma once
#include <memory>
#include <vector>

#include "engine/audio/Mixer.h"

class AudioClip;

// Playback of one source: a main clip (play, pause, resume, stop, loop, seek) plus overlapping
// one-shots. Volume, pitch, mute, pause and stop apply to the one-shots too; position and loop
// only to the main clip. Usable without a scene; AudioSource wraps it.
class AudioPlayer {
  public:
    AudioPlayer() = default;                            // plays on Audio::mixer()
    explicit AudioPlayer(std::shared_ptr<Mixer> mixer); // plays on this mixer
    ~AudioPlayer();                                     // stops what it plays
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // A different clip stops the main clip.
    void clip(std::shared_ptr<AudioClip> value);
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }

    // Starts the clip from time() (0 unless set while stopped); restarts it when playing;
    // resumes it when paused.
    void Play();
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
    void Pause();
    void UnPause(); // resumes only what Pause paused; never starts a stopped clip
    void Stop();

    bool loop() const { return loop_; }
    void loop(bool value);
    float volume() const { return volume_; } // 0..1
    void volume(float value);
    float pitch() const { return pitch_; } // playback rate, 0..3
    void pitch(float value);
    bool mute() const { return mute_; } // silences without stopping
    void mute(bool value);

    // Position of the main clip in seconds.
    float time() const;
    void time(float seconds);

    // The main clip or a one-shot is playing (paused and ended do not count).
    bool isPlaying() const;

  private:
    struct OneShot {
        VoiceId id;
        float scale;
    };
    std::shared_ptr<Mixer> Target() const;
    std::shared_ptr<Mixer> Bound() const;
    float Gain(float scale) const { return mute_ ? 0.0f : volume_ * scale; }
    void PruneOneShots(Mixer& mixer);

    std::shared_ptr<Mixer> own_;
    std::weak_ptr<Mixer> bound_; // the mixer the voices below live on
    std::shared_ptr<AudioClip> clip_;
    VoiceId voice_ = 0;
    std::vector<OneShot> oneShots_;
    double startTime_ = 0.0; // seconds; where the next Play starts while stopped
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
};
