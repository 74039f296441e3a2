#include "engine/audio/AudioSystem.h"

#include "engine/audio/Audio.h"
#include "engine/time/Time.h"

AudioSystem::AudioSystem(bool headless) {
    Audio::Init(headless);
}

AudioSystem::~AudioSystem() {
    Audio::Shutdown();
}

// Audio keeps time while the game is paused, as a real device does.
void AudioSystem::EndFrame() {
    Audio::Update(Time::unscaledDeltaTime());
}
