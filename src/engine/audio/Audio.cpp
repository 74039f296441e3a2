/*
 * Holds one mixer and the output device that pulls from it in a single function-local static,
 * which Init fills and Shutdown empties. While there is no device, Update and OnDeviceRemoved do
 * nothing.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace {
struct AudioState {
    std::shared_ptr<Mixer> mixer;
    std::unique_ptr<AudioDevice> device;
    float globalVolume = 1.0f;
};
AudioState& State() {
    static AudioState s;
    return s;
}
} // namespace

void Audio::Init(bool headless) {
    Shutdown();
    auto& s = State();
    s.mixer = std::make_shared<Mixer>(AudioDevice::kFrequency);
    s.mixer->SetGlobalVolume(s.globalVolume);
    s.device = std::make_unique<AudioDevice>(s.mixer, headless);
}

void Audio::Shutdown() {
    auto& s = State();
    s.device.reset(); // the audio thread stops before the mixer goes
    s.mixer.reset();
}

std::shared_ptr<Mixer> Audio::mixer() {
    return State().mixer;
}
// Borrowed pointer: the next Init or Shutdown destroys the device behind it.
AudioDevice* Audio::device() {
    return State().device.get();
}

void Audio::Update(double unscaledSeconds) {
    if (auto* d = State().device.get()) d->Update(unscaledSeconds);
}

void Audio::OnDeviceRemoved(std::uint32_t deviceId) {
    if (auto* d = State().device.get()) d->OnDeviceRemoved(deviceId);
}

void Audio::SetGlobalVolume(float volume) {
    // clamp would let a NaN through, so a non-finite volume leaves the old one in place.
    if (!std::isfinite(volume)) return;
    auto& s = State();
    s.globalVolume = std::clamp(volume, 0.0f, 1.0f);
    if (s.mixer) s.mixer->SetGlobalVolume(s.globalVolume);
}

float Audio::GlobalVolume() {
    return State().globalVolume;
}
