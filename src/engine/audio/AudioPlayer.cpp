/*
 * Drives one main voice and a list of overlapping one-shots on a mixer, either its own or the one
 * Audio currently holds. Play and PlayOneShot pick the target mixer and bind to it, and the other
 * calls act on the bound mixer through the stored voice ids. The binding does not keep the mixer
 * alive, so once it is gone the controls only update the player's own settings, which the next
 * Play uses.
 */
#include "engine/audio/AudioPlayer.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

AudioPlayer::AudioPlayer(std::shared_ptr<Mixer> mixer) : own_(std::move(mixer)) {}

AudioPlayer::~AudioPlayer() {
    Stop();
}

std::shared_ptr<Mixer> AudioPlayer::Target() const {
    return own_ ? own_ : Audio::mixer();
}

std::shared_ptr<Mixer> AudioPlayer::Bound() const {
    return bound_.lock();
}

// Forgets one-shots that have finished, so the list does not grow with each sound played.
void AudioPlayer::PruneOneShots(Mixer& mixer) {
    std::erase_if(oneShots_, [&](const OneShot& s) { return !mixer.Status(s.id).active; });
}

void AudioPlayer::clip(std::shared_ptr<AudioClip> value) {
    // Assigning the current clip again does not interrupt it. A different one stops the main voice
    // and leaves one-shots sounding.
    if (value == clip_) return;
    if (auto m = Bound()) m->Stop(voice_);
    voice_ = 0;
    startTime_ = 0.0;
    clip_ = std::move(value);
}

void AudioPlayer::Play() {
    auto m = Target();
    if (!m) return;
    auto old = Bound();
    // Play on a paused voice resumes it where it was; on a running or finished voice it starts
    // over below.
    if (old && old == m && voice_ != 0) {
        const VoiceStatus s = m->Status(voice_);
        if (s.active && s.paused) {
            m->SetPaused(voice_, false);
            return;
        }
    }
    if (old) {
        old->Stop(voice_);
        // Ids mean nothing on another mixer, so one-shots are dropped when the target changes but
        // play on when it is the same.
        if (old != m) {
            for (auto& s : oneShots_)
                old->Stop(s.id);
            oneShots_.clear();
        }
    }
    bound_ = m;
    voice_ = 0;
    if (!clip_) return;
    VoiceStart start;
    start.volume = Gain(1.0f);
    start.pitch = pitch_;
    start.loop = loop_;
    // Seconds become frames: 1.5 s at 44100 Hz starts at frame 66150. The stored time is then
    // cleared, so it applies to one start only.
    start.position = startTime_ * clip_->frequency();
    startTime_ = 0.0;
    voice_ = m->Play(clip_, start);
}

void AudioPlayer::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    auto m = Target();
    if (!m || !oneShot) return;
    auto old = Bound();
    if (old != m) {
        if (old) Stop();
        voice_ = 0;
        oneShots_.clear();
        bound_ = m;
    }
    PruneOneShots(*m);
    // A negative scale becomes silence, and a non-finite one counts as 1.
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 1.0f;
    VoiceStart start;
    start.volume = Gain(scale);
    start.pitch = pitch_;
    if (VoiceId id = m->Play(std::move(oneShot), start)) oneShots_.push_back({id, scale});
}

void AudioPlayer::Pause() {
    auto m = Bound();
    if (!m) return;
    m->SetPaused(voice_, true);
    for (auto& s : oneShots_)
        m->SetPaused(s.id, true);
}

void AudioPlayer::UnPause() {
    auto m = Bound();
    if (!m) return;
    m->SetPaused(voice_, false);
    for (auto& s : oneShots_)
        m->SetPaused(s.id, false);
}

void AudioPlayer::Stop() {
    if (auto m = Bound()) {
        m->Stop(voice_);
        for (auto& s : oneShots_)
            m->Stop(s.id);
    }
    voice_ = 0;
    oneShots_.clear();
    startTime_ = 0.0;
}

void AudioPlayer::loop(bool value) {
    loop_ = value;
    if (auto m = Bound()) m->SetLoop(voice_, value);
}

void AudioPlayer::volume(float value) {
    if (!std::isfinite(value)) return;
    volume_ = std::clamp(value, 0.0f, 1.0f);
    if (auto m = Bound()) {
        m->SetVolume(voice_, Gain(1.0f));
        // Each one-shot keeps its own scale, so a volume change preserves their relative loudness.
        for (auto& s : oneShots_)
            m->SetVolume(s.id, Gain(s.scale));
    }
}

void AudioPlayer::pitch(float value) {
    if (!std::isfinite(value)) return;
    pitch_ = std::clamp(value, 0.0f, 3.0f);
    if (auto m = Bound()) {
        m->SetPitch(voice_, pitch_);
        for (auto& s : oneShots_)
            m->SetPitch(s.id, pitch_);
    }
}

void AudioPlayer::mute(bool value) {
    mute_ = value;
    // Setting the unchanged volume again pushes the new gain to voices already sounding.
    volume(volume_);
}

float AudioPlayer::time() const {
    auto m = Bound();
    if (m && voice_ != 0 && clip_) {
        const VoiceStatus s = m->Status(voice_);
        if (s.active) return static_cast<float>(s.position / clip_->frequency());
    }
    return static_cast<float>(startTime_);
}

void AudioPlayer::time(float seconds) {
    if (!std::isfinite(seconds)) return;
    // Without a clip the length is 0, so any requested time becomes 0.
    const double length = clip_ ? clip_->length() : 0.0;
    const double t = std::clamp(static_cast<double>(seconds), 0.0, length);
    auto m = Bound();
    if (m && voice_ != 0 && clip_ && m->Status(voice_).active) {
        m->SetPosition(voice_, t * clip_->frequency());
        return;
    }
    // No active voice to move, so the time waits here for the next Play.
    startTime_ = t;
}

bool AudioPlayer::isPlaying() const {
    auto m = Bound();
    if (!m) return false;
    auto playing = [&](VoiceId id) {
        const VoiceStatus s = m->Status(id);
        return s.active && !s.paused;
    };
    return playing(voice_) ||
           std::any_of(oneShots_.begin(), oneShots_.end(), [&](const OneShot& s) { return playing(s.id); });
}
