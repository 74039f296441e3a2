#pragma once
#include <memory>

#include "engine/audio/AudioPlayer.h"
#include "engine/scene/Component.h"

// The scene's sound emitter: the AudioPlayer on a game object. Disabling or destroying it
// stops what it plays.
class AudioSource : public Component {
  public:
    void clip(std::shared_ptr<AudioClip> value) { player_.clip(std::move(value)); }
    const std::shared_ptr<AudioClip>& clip() const { return player_.clip(); }

    void Play() { player_.Play(); }
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f) {
        player_.PlayOneShot(std::move(oneShot), volumeScale);
    }
    void Pause() { player_.Pause(); }
    void UnPause() { player_.UnPause(); }
    void Stop() { player_.Stop(); }

    bool loop() const { return player_.loop(); }
    void loop(bool value) { player_.loop(value); }
    float volume() const { return player_.volume(); }
    void volume(float value) { player_.volume(value); }
    float pitch() const { return player_.pitch(); }
    void pitch(float value) { player_.pitch(value); }
    bool mute() const { return player_.mute(); }
    void mute(bool value) { player_.mute(value); }
    float time() const { return player_.time(); }
    void time(float seconds) { player_.time(seconds); }
    bool isPlaying() const { return player_.isPlaying(); }

    // Starts the clip on the first frame and whenever the source is enabled again.
    bool playOnAwake() const { return playOnAwake_; }
    void playOnAwake(bool value) { playOnAwake_ = value; }

    AudioPlayer& player() { return player_; }

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    AudioPlayer player_;
    bool playOnAwake_ = false;
    bool started_ = false;
};
