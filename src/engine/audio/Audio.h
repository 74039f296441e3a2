#pragma once
#include <cstdint>
#include <memory>

class AudioDevice;
class Mixer;

// The process's one mixer and output device. Main thread only (the mixer itself is safe
// against the audio thread).
class Audio {
  public:
    // Opens the output (the null device when headless or when no device opens). Calling it
    // again replaces the previous mixer and device; sources playing on them fall silent.
    static void Init(bool headless);
    static void Shutdown();

    static std::shared_ptr<Mixer> mixer(); // null before Init and after Shutdown
    static AudioDevice* device();

    // Once per frame with the unscaled frame time: the null device advances by it.
    static void Update(double unscaledSeconds);
    static void OnDeviceRemoved(std::uint32_t deviceId);

    // The listener's volume over everything, 0..1; kept across Init.
    static void SetGlobalVolume(float volume);
    static float GlobalVolume();
};
