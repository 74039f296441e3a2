#include "engine/audio/AudioDevice.h"

#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {
void Callback(void* user, Uint8* stream, int bytes) {
    static_cast<Mixer*>(user)->Mix(reinterpret_cast<float*>(stream),
                                   bytes / static_cast<int>(2 * sizeof(float)));
}
} // namespace

AudioDevice::AudioDevice(std::shared_ptr<Mixer> mixer, bool headless) : mixer_(std::move(mixer)) {
    if (!mixer_) return;
    // Nothing is heard until a device opens: music is not decoded for the null device.
    mixer_->SetStreamDecoding(false);
    if (headless) return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("[Audio] No audio output (") + SDL_GetError() + "); playing silently");
        return;
    }
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = mixer_->sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBlockFrames;
    want.callback = Callback;
    want.userdata = mixer_.get();
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware wants behind the callback.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        FallBackToNull(std::string("cannot open the audio device (") + SDL_GetError() + ")");
        return;
    }
    mixer_->SetStreamDecoding(true);
    SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
    if (device_ != 0) SDL_CloseAudioDevice(device_); // waits for a callback in progress
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::FallBackToNull(std::string_view reason) {
    Log::Warning("[Audio] " + std::string(reason) + "; playing silently");
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
    carryFrames_ = 0.0;
    if (mixer_) mixer_->SetStreamDecoding(false);
}

void AudioDevice::Update(double seconds) {
    if (device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED)
        FallBackToNull("the audio device was lost");
    AdvanceNull(seconds);
}

void AudioDevice::AdvanceNull(double seconds) {
    if (device_ != 0 || !mixer_ || !(seconds > 0.0)) return;
    // A long stall still moves a bounded amount; fractions carry over so frame times add up.
    carryFrames_ += std::min(seconds, 3600.0) * mixer_->sampleRate();
    const double whole = std::floor(carryFrames_);
    carryFrames_ -= whole;
    mixer_->Advance(static_cast<int>(whole));
}

void AudioDevice::OnDeviceRemoved(std::uint32_t deviceId) {
    if (device_ != 0 && deviceId == device_) FallBackToNull("the audio device was removed");
}
