#include "engine/audio/AudioSource.h"

// Builders assign the clip after AddComponent, so the first automatic start waits for Start.
void AudioSource::OnEnable() {
    if (started_ && playOnAwake_) player_.Play();
}

void AudioSource::Start() {
    started_ = true;
    if (playOnAwake_) player_.Play();
}

void AudioSource::OnDisable() {
    player_.Stop();
}

void AudioSource::OnDestroy() {
    player_.Stop();
}
