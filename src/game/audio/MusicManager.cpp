/*
 * Drives one audio source through static calls that look up the instance each time. Load and
 * DoPlay open a track and hand it to Init, which fades out a different current clip, adopts the
 * new one and may call Play. Play starts the source silently, and a routine then confirms that the
 * position advances before fading the volume in. Volume, pitch and delayed starts share one tween
 * id, so an operation that replaces another kills that id first. The current clip is shared state
 * and is identified by its name.
 */
#include "game/audio/MusicManager.h"

#include <cstdint>
#include <filesystem>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Wait.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Toggle.h"
#include "game/core/GameStateManager.h"
#include "game/core/RuntimeSession.h"

namespace {
// Seconds allowed for each of the two waits in DoWaitAudioPlay, so a failure can take about twice
// this long to be reported.
constexpr double kConfirmTimeOut = 5;
constexpr float kStartFade = 0.5f;
constexpr float kSwitchFade = 0.25f;

// Process-wide state belongs to one run of the runtime: a new Engine starts afresh.
struct MusicState {
    uint64_t session = 0;
    std::shared_ptr<AudioClip> audioClip;
};

MusicState& S() {
    static MusicState s;
    uint64_t now = RuntimeSession::Current();
    if (s.session != now) {
        s.session = now;
        s.audioClip.reset();
    }
    return s;
}

// A track from the built-in resources, as FileExtend::DOGetRes finds audio (a frame later, the
// same extensions, NotFound for a missing or unusable file), but streamed: opening it reads only
// the header, and the samples are decoded ahead of playback off the main thread.
Routine LoadTrack(std::string fileName, std::shared_ptr<AudioClip>& clip, FileStatus& status) {
    // `clip` and `status` refer to locals of the awaiting routine, which must stay alive until
    // this one ends. `clip` is written only on success.
    co_await Wait::NextFrame();
    status = FileStatus::NotFound;
    auto path = Resources::Resolve(fileName, {".ogg", ".wav", ".mp3", ".flac"});
    if (!path) co_return;
    auto opened = AudioClip::Stream(*path, std::filesystem::path(*path).stem().string());
    if (opened->samples() <= 0) co_return; // unusable; already logged
    clip = std::move(opened);
    status = FileStatus::Success;
}

// Callbacks are optional, and calling an empty std::function throws, so both overloads check
// first.
void Call(const MusicManager::DoneAction& action) {
    if (action) action();
}
void Call(const MusicManager::StartAction& action, bool started) {
    if (action) action(started);
}
} // namespace

void MusicManager::Awake() {
    RegisterInstance();
    if (!audioSourceReal) audioSourceReal = GetComponent<AudioSource>();
}

void MusicManager::Start() {
    if (musicToggle)
        musicToggle->onValueChanged.Add(Delegate<void(bool)>(this, &MusicManager::OnMusicToggle));
}

void MusicManager::OnDestroy() {
    if (musicToggle)
        musicToggle->onValueChanged.Remove(Delegate<void(bool)>(this, &MusicManager::OnMusicToggle));
}

// Only the volume changes here; the source is neither paused nor stopped, so switching back on
// fades into the track wherever it has got to. FadeIn reads the toggle again and needs it to be on
// already.
void MusicManager::OnMusicToggle(bool on) {
    if (on)
        FadeIn(nullptr, MaxVolume(), 0.125f);
    else
        FadeOut(nullptr, 0.5f);
}

// The toggle exists and is on.
bool MusicManager::ToggleOn(const MusicManager* self) {
    // Differs from IsOn when the toggle or the instance is missing: this returns false, IsOn
    // returns true.
    return self && self->musicToggle && self->musicToggle->isOn();
}

AudioSource* MusicManager::AudioSourceReal() {
    MusicManager* self = instance.get();
    return self ? self->audioSourceReal.get() : nullptr;
}

float MusicManager::MaxVolume() {
    MusicManager* self = instance.get();
    return self ? self->maxVolume : 1.0f;
}

std::shared_ptr<AudioClip> MusicManager::AudioClip() {
    return S().audioClip;
}

void MusicManager::AudioClip(std::shared_ptr<::AudioClip> clip) {
    auto& current = S().audioClip;
    // Clips with equal names count as the same track, so a second object of that name is not
    // stored and raises no event. Once a clip is set, passing null leaves it in place.
    if (current && clip && (current == clip || current->name() == clip->name())) return;
    if (current && !clip) return;
    current = std::move(clip);
    if (current) OnClipChanged.Invoke(current->name());
}

bool MusicManager::IsPlaying() {
    AudioSource* source = AudioSourceReal();
    return source && source->isPlaying();
}

bool MusicManager::IsOn() {
    MusicManager* self = instance.get();
    return !self || !self->musicToggle || self->musicToggle->isOn();
}

// Does not stop a fade that is already running; a caller that replaces one kills TweenId
// beforehand. The getter and setter hold a raw pointer, and the tween is given the source as its
// target.
void MusicManager::FadeVolume(AudioSource& source, float to, float duration, DoneAction onComplete) {
    AudioSource* s = &source;
    auto tween = Tween::To([s] { return s->volume(); }, [s](float v) { s->volume(v); }, to, duration);
    tween->SetId(TweenId)->SetTarget(static_cast<const Object*>(s));
    if (onComplete) tween->OnComplete(std::move(onComplete));
}

void MusicManager::Pause() {
    if (AudioSource* source = AudioSourceReal()) source->Pause();
}

void MusicManager::UnPause(float fadeTime) {
    AudioSource* source = AudioSourceReal();
    if (!source) return;
    // A fade still running (a stop, say) would fight this one over the volume.
    Tween::Kill(TweenId);
    // Set before the source resumes, so no loud moment precedes the fade. With the toggle on and
    // no fade time, the volume is left for the tween to set.
    if (fadeTime > 0 || !IsOn()) source->volume(0);
    // Switched off while paused or before: the run goes on in silence.
    FadeVolume(*source, IsOn() ? MaxVolume() : 0, fadeTime, nullptr);
    source->UnPause();
}

void MusicManager::Stop(DoneAction actionOnDone, bool pitch, float fadeTime) {
    AudioSource* source = AudioSourceReal();
    if (!source) return;
    // Nothing audible is left to fade, so the source stops and the callback runs before Stop
    // returns. In the fading path it runs later, from the tween's completion.
    if (fadeTime <= 0 || source->volume() == 0) {
        Tween::Kill(TweenId);
        source->Stop();
        Call(actionOnDone);
        return;
    }
    if (!source->isPlaying()) {
        Call(actionOnDone);
        return;
    }
    Tween::Kill(TweenId);
    auto tween = Tween::To([source] { return source->volume(); }, [source](float v) { source->volume(v); },
                           0.0f, fadeTime);
    tween->SetId(TweenId)->SetTarget(static_cast<const Object*>(source));
    // Pitch copies the volume rather than running its own curve: a source at 0.75 drops to about
    // that pitch on the first update, and at volume 0.3 it plays at pitch 0.3.
    if (pitch) tween->OnUpdate([source] { source->pitch(source->volume()); });
    tween->OnComplete([source, actionOnDone = std::move(actionOnDone)] {
        // Stopped first, so the mixer never hears the restored pitch and volume on a live voice;
        // restored so the next start does not come out slowed down or silent.
        source->Stop();
        source->pitch(1);
        source->volume(MaxVolume());
        Call(actionOnDone);
    });
}

void MusicManager::FadeIn(DoneAction actionOnDone, float volume, float fadeTime) {
    AudioSource* source = AudioSourceReal();
    if (!source) return;
    Tween::Kill(TweenId);
    // The kill comes before this check, so even with the toggle off a running fade is stopped. The
    // volume then stays where it was and the callback is not called.
    if (!ToggleOn(instance.get())) return;
    FadeVolume(*source, volume, fadeTime, std::move(actionOnDone));
}

void MusicManager::FadeOut(DoneAction actionOnDone, float fadeTime) {
    AudioSource* source = AudioSourceReal();
    if (!source) return;
    Tween::Kill(TweenId);
    FadeVolume(*source, 0, fadeTime, std::move(actionOnDone));
}

void MusicManager::SetPitch(float pitch, float timeAnim, DoneAction actionOnDone,
                            std::function<void(float)> onUpdate) {
    AudioSource* source = AudioSourceReal();
    if (!source) return;
    // An immediate change sets the pitch in place; the callbacks belong to the animated path
    // below.
    if (timeAnim <= 0) {
        source->pitch(pitch);
        return;
    }
    // The shared id means this also ends a volume fade in progress, leaving the volume at its
    // current value.
    Tween::Kill(TweenId);
    auto tween = Tween::To([source] { return source->pitch(); }, [source](float v) { source->pitch(v); },
                           pitch, timeAnim);
    tween->SetId(TweenId)->SetTarget(static_cast<const Object*>(source));
    tween->OnUpdate([source, onUpdate = std::move(onUpdate)] {
        // The listener receives the volume, not the pitch, and only while a toggle exists and is
        // on.
        if (onUpdate && ToggleOn(instance.get())) onUpdate(source->volume());
    });
    if (actionOnDone) tween->OnComplete(std::move(actionOnDone));
}

void MusicManager::Play(StartAction actionOnDone, float time, bool loop, float fadeTime,
                        float audioSourceRealDelay) {
    if (!AudioSourceReal()) return;
    Tween::Kill(TweenId);
    if (audioSourceRealDelay > 0) {
        // The pending start carries the same tween id as the fades, so a later operation that
        // kills the id also cancels it.
        Tween::DelayedCall(
            audioSourceRealDelay,
            [actionOnDone = std::move(actionOnDone), time, loop, fadeTime] {
                PlayNow(actionOnDone, time, loop, fadeTime);
            },
            true)
            ->SetId(TweenId);
        return;
    }
    PlayNow(std::move(actionOnDone), time, loop, fadeTime);
}

void MusicManager::PlayNow(StartAction actionOnDone, float time, bool loop, float fadeTime) {
    AudioSource* source = AudioSourceReal();
    if (!source) return;
    // From a clean stop, so the start really begins at `time`.
    source->Stop();
    source->time(time);
    source->loop(loop);
    // Silent until DoWaitAudioPlay confirms the start and fades in. Pitch goes back to 1 because a
    // killed animation may have left it elsewhere.
    source->volume(0);
    source->pitch(1);
    source->Play();
    WaitAudioPlay(std::move(actionOnDone), time, fadeTime);
}

void MusicManager::WaitAudioPlay(StartAction actionOnDone, float time, float fadeTime) {
    MusicManager* self = instance.get();
    if (!self) return;
    // One confirmation runs at a time: a newer start ends the older wait, whose callback is then
    // not called. hasWaitRoutine_ stays true after the routine finishes; it says that a handle was
    // stored, not that a wait is running.
    if (self->hasWaitRoutine_) self->StopRoutine(self->WaitAudioPlayRoutine);
    self->WaitAudioPlayRoutine = self->StartRoutine(DoWaitAudioPlay(std::move(actionOnDone), time, fadeTime));
    self->hasWaitRoutine_ = true;
}

Routine MusicManager::DoWaitAudioPlay(StartAction actionOnDone, float time, float fadeTime) {
    double since = Time::time();
    while (!IsPlaying()) {
        if (Time::time() - since > kConfirmTimeOut) {
            Log::Info("Play Music failed!");
            Call(actionOnDone, false);
            co_return;
        }
        co_await Wait::NextFrame();
    }
    // The second wait gets its own full timeout, however long the first one took.
    since = Time::time();
    for (;;) {
        AudioSource* source = AudioSourceReal();
        // The position must pass the requested start, not just equal it: for time 30 and latency
        // 0.2, it has to exceed 30.2.
        if (source && source->time() > time + latency) break;
        if (Time::time() - since > kConfirmTimeOut) {
            Log::Info("Play Music -> wait latency failed!");
            Call(actionOnDone, false);
            co_return;
        }
        co_await Wait::NextFrame();
    }
    // Reported before the fade-in begins. The source is looked up again afterwards, since the
    // callback may have changed things.
    Call(actionOnDone, true);
    // With the toggle off the music keeps playing, silently.
    if (AudioSource* source = AudioSourceReal(); source && IsOn())
        FadeVolume(*source, MaxVolume(), fadeTime, nullptr);
}

void MusicManager::Init(StartAction actionOnDone, std::shared_ptr<::AudioClip> clip, bool autoPlay, float) {
    AudioSource* source = AudioSourceReal();
    if (!source) return;
    if (!clip) {
        Log::Warning("[MusicManager] Init without a clip");
        Call(actionOnDone, false);
        return;
    }
    // Holds the clip by value because it may run only after the old track has faded out; the
    // source is fetched again for the same reason. Without autoPlay, true means the clip is in
    // place, not that it is playing.
    auto adopt = [clip, autoPlay](StartAction done) {
        AudioSource* s = AudioSourceReal();
        if (!s) return;
        // Raises OnClipChanged before the source receives the clip, so listeners still find the
        // previous one there.
        AudioClip(clip);
        s->clip(clip);
        if (autoPlay)
            Play(std::move(done), 0, true, kStartFade, 0);
        else
            Call(done, true);
    };
    auto current = AudioClip();
    if (!current) {
        adopt(std::move(actionOnDone));
    } else if (current->name() != clip->name()) {
        // The old clip's samples go once nothing holds them any more.
        Stop([adopt, actionOnDone = std::move(actionOnDone)] { adopt(actionOnDone); }, false, kSwitchFade);
    } else if (autoPlay && !source->isPlaying()) {
        // The same track is already current, so it restarts from 0 with the clip the source holds;
        // the one passed in is not adopted.
        Play(std::move(actionOnDone), 0, true, kStartFade, 0);
    } else {
        Call(actionOnDone, true);
    }
}

Routine MusicManager::DoPlay(std::string fileName, bool autoPlay, StartAction onDone) {
    std::shared_ptr<::AudioClip> clip;
    FileStatus status = FileStatus::Fail;
    co_await LoadTrack(std::move(fileName), clip, status);
    if (clip) Init(std::move(onDone), clip, autoPlay, kSwitchFade);
}

Routine MusicManager::Load(LoadAction actionOnDone, std::string fileId, std::string, bool autoPlay, bool) {
    MusicManager* self = instance.get();
    if (fileId.empty()) {
        if (self) Init(nullptr, self->defaultClip, true, kSwitchFade);
        co_return;
    }
    // A track that is already current is not read again. Success is reported at once, without
    // waiting for the playback to be confirmed.
    if (auto current = AudioClip(); current && current->name() == fileId) {
        if (autoPlay) Play(nullptr, 0, true, kStartFade, 0);
        if (actionOnDone) actionOnDone(current, FileStatus::Success);
        co_return;
    }
    std::shared_ptr<::AudioClip> clip;
    FileStatus status = FileStatus::Fail;
    co_await LoadTrack("tracks/" + fileId, clip, status);
    if (status == FileStatus::Success && clip) {
        // LoadTrack names a clip after its file stem. Renaming it to the full id lets the check
        // above recognise it next time: "pop/one" would otherwise be stored as "one" and never
        // match.
        clip->name(fileId);
        // Read after the load, so if the game has left Idle in the meantime the track is adopted
        // without starting.
        const bool start = autoPlay && GameStateManager::CurrentState() == GameState::Idle;
        Init(
            [actionOnDone, clip, status](bool started) {
                // `status` describes the load alone: a null clip with Success means the file
                // opened but its playback was not confirmed.
                if (actionOnDone) actionOnDone(started ? clip : nullptr, status);
            },
            clip, start, kSwitchFade);
    } else if (actionOnDone) {
        actionOnDone(nullptr, status);
    }
}
