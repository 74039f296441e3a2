#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

class Mixer;

// The one output: an SDL device (44100 Hz stereo float, 1024-frame blocks) pulling from the
// mixer on SDL's audio thread, or a null device that moves the voices on as the frame loop
// reports time, so that playing state and position still behave. A device that cannot be
// opened, or that goes away, leaves a warning and the null device behind.
class AudioDevice {
  public:
    static constexpr int kFrequency = 44100;
    static constexpr int kBlockFrames = 1024;

    AudioDevice(std::shared_ptr<Mixer> mixer, bool headless);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool isNull() const { return device_ == 0; }
    std::uint32_t deviceId() const { return device_; } // SDL's id, 0 for the null device

    // Once per frame with unscaled seconds: advances the null device; notices a lost device.
    void Update(double seconds);
    // Moves the voices on by `seconds` of output when the device is null (no-op otherwise).
    void AdvanceNull(double seconds);
    // For the platform's SDL_AUDIODEVICEREMOVED event; ignores other devices.
    void OnDeviceRemoved(std::uint32_t deviceId);

  private:
    void FallBackToNull(std::string_view reason);

    std::shared_ptr<Mixer> mixer_;
    std::uint32_t device_ = 0;
    bool subsystem_ = false;
    double carryFrames_ = 0.0;
};
