#pragma once
#include "Dsp.h"

#include <vector>

// One looping track under construction: instrument buses on a beat grid, mixed down into a
// stereo loop whose end flows into its start (tails past the loop point fold onto the head).
namespace sfxgen {

struct BusSettings {
    float gain = 1.0f;
    float pan = 0.0f;    // -1 left .. +1 right
    float reverb = 0.0f; // send level
    float echo = 0.0f;   // send level
    bool pump = false;   // ducks on every beat, under the kick
};

struct MixSettings {
    float roomSize = 0.8f;
    float damping = 0.45f;
    float reverbWet = 1.0f;
    double echoBeats = 0.75;
    float echoFeedback = 0.35f;
    float pumpDepth = 0.45f;
    float peakDb = -3.0f;
};

class Session {
  public:
    Session(double bpm, int bars, int beatsPerBar = 4);

    int AddBus(const BusSettings& settings);
    Mono& Signal(int bus) { return buses_[static_cast<size_t>(bus)].signal; }
    size_t At(double beat) const;
    float Seconds(double beats) const { return static_cast<float>(beats * secondsPerBeat_); }
    int Bars() const { return bars_; }
    int BeatsPerBar() const { return beatsPerBar_; }
    size_t LoopFrames() const { return loopFrames_; }

    void Hit(int bus, const Mono& oneShot, double beat, float gain);
    Stereo Mixdown(const MixSettings& mix) const;

  private:
    struct Bus {
        BusSettings settings;
        Mono signal;
    };
    float Pump(size_t frame, float depth) const;

    double secondsPerBeat_;
    int bars_;
    int beatsPerBar_;
    size_t loopFrames_;
    size_t totalFrames_;
    std::vector<Bus> buses_;
};

} // namespace sfxgen
