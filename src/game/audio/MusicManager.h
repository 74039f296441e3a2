#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Delegate.h"
#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/FileStatus.h"
#include "game/core/SingleInstance.h"

class AudioClip;
class AudioSource;
class Toggle;

// The background music on one audio source: pause and resume with the game, a fade-out with a
// falling pitch at the end of a run, fades for the music toggle, and a small track API (switch
// clip, load "tracks/" + id, confirm that playback really started). Every volume, pitch and
// delayed-start animation carries the tween id "AudioSourceReal", so a new one stops the others.
// The static operations do nothing without an instance.
class MusicManager : public Component, public SingleInstance<MusicManager> {
  public:
    using ClipChangedDelegate = Delegate<void(const std::string&)>;
    using DoneAction = std::function<void()>;
    using StartAction = std::function<void(bool)>;
    using LoadAction = std::function<void(std::shared_ptr<::AudioClip>, FileStatus)>;

    static constexpr const char* TweenId = "AudioSourceReal";

    Ref<AudioSource> audioSourceReal;
    std::shared_ptr<::AudioClip> defaultClip;
    // The settings switch (the widget's own UI toggle); optional.
    Ref<Toggle> musicToggle;
    float maxVolume = 0.75f;
    RoutineHandle WaitAudioPlayRoutine = 0;

    // Playback position lead (seconds) a start needs before it counts as confirmed.
    static inline float latency = 0;
    // Raised with the new clip's name whenever the current clip changes.
    static inline Event<const std::string&> OnClipChanged;

    static AudioSource* AudioSourceReal();
    static float MaxVolume();
    static std::shared_ptr<::AudioClip> AudioClip();
    static void AudioClip(std::shared_ptr<::AudioClip> clip);
    static bool IsPlaying();
    // The music toggle's state; on when there is no toggle.
    static bool IsOn();

    static void Pause();
    static void UnPause(float fadeTime);
    static void Stop(DoneAction actionOnDone, bool pitch, float fadeTime);
    static void FadeIn(DoneAction actionOnDone, float volume, float fadeTime);
    static void FadeOut(DoneAction actionOnDone, float fadeTime);
    static void SetPitch(float pitch, float timeAnim, DoneAction actionOnDone,
                         std::function<void(float)> onUpdate);
    static void Play(StartAction actionOnDone, float time, bool loop, float fadeTime,
                     float audioSourceRealDelay);
    static void Init(StartAction actionOnDone, std::shared_ptr<::AudioClip> clip, bool autoPlay,
                     float fadeTime);
    static Routine DoPlay(std::string fileName, bool autoPlay, StartAction onDone);
    // `fileUrl` and `downloadToPlay` are accepted for callers and not used: tracks ship with the game.
    static Routine Load(LoadAction actionOnDone, std::string fileId, std::string fileUrl, bool autoPlay,
                        bool downloadToPlay);
    static void WaitAudioPlay(StartAction actionOnDone, float time, float fadeTime);

  protected:
    void Awake() override;
    void Start() override;

  private:
    static Routine DoWaitAudioPlay(StartAction actionOnDone, float time, float fadeTime);
    static void PlayNow(StartAction actionOnDone, float time, bool loop, float fadeTime);
    static void FadeVolume(AudioSource& source, float to, float duration, DoneAction onComplete);
    static bool ToggleOn(const MusicManager* self);
    void OnMusicToggle(bool on);
    void OnDestroy() override;
    bool hasWaitRoutine_ = false;
};
