/*
 * Collects instruments in one mono buffer per bus and mixes them into a stereo loop. Beats become
 * frame positions through At, and each buffer runs past the loop end so that late notes can ring
 * out. Mixdown pans the buses, runs the echo and then the reverb, folds the overhang onto the
 * start and sets the final level. Buses must be added before anything is written to them, and
 * Mixdown leaves them unchanged.
 */
#include "Session.h"

#include <algorithm>
#include <cmath>

namespace sfxgen {

namespace {

// Long enough for every release, echo and reverb tail to die away before it is folded.
constexpr double kTailSeconds = 6.0;

void SoftClip(Mono& buf) {
    // Only touches the rare peaks above 0.9 of the loudest part; memoryless, so loop-safe.
    for (float& v : buf) {
        float a = std::abs(v);
        // The curve meets the straight part at 0.9 and stays below 1.0 for larger input: a sample
        // of 1.0 becomes 0.9 + 0.1 * tanh(1), about 0.976.
        if (a > 0.9f) v = std::copysign(0.9f + 0.1f * std::tanh((a - 0.9f) / 0.1f), v);
    }
}

} // namespace

Session::Session(double bpm, int bars, int beatsPerBar)
    : secondsPerBeat_(60.0 / bpm), bars_(bars), beatsPerBar_(beatsPerBar) {
    // 36 bars of four beats at 128 bpm make 144 * 0.46875 = 67.5 seconds.
    loopFrames_ = Samples(secondsPerBeat_ * bars * beatsPerBar);
    totalFrames_ = loopFrames_ + Samples(kTailSeconds);
}

// Returns the index that Signal and Hit expect. Adding a bus can move the stored ones, so don't
// hold a reference from Signal across this call.
int Session::AddBus(const BusSettings& settings) {
    buses_.push_back({settings, Mono(totalFrames_, 0.0f)});
    return static_cast<int>(buses_.size()) - 1;
}

size_t Session::At(double beat) const {
    return Samples(beat * secondsPerBeat_);
}

void Session::Hit(int bus, const Mono& oneShot, double beat, float gain) {
    Mix(Signal(bus), oneShot, At(beat), gain);
}

float Session::Pump(size_t frame, float depth) const {
    double beats = static_cast<double>(frame) / (secondsPerBeat_ * kSampleRate);
    float since = static_cast<float>((beats - std::floor(beats)) * secondsPerBeat_);
    constexpr float attack = 0.008f, recover = 0.11f;
    // The dip eases in over 8 ms, so the gain doesn't jump, then recovers exponentially. At depth
    // 0.5 the gain falls to 0.5 at 8 ms and is back to about 0.82 at 118 ms.
    float duck =
        since < attack ? 0.5f - 0.5f * std::cos(kPi * since / attack) : std::exp(-(since - attack) / recover);
    return 1.0f - depth * duck;
}

Stereo Session::Mixdown(const MixSettings& mix) const {
    Stereo out(totalFrames_);
    Mono reverbIn(totalFrames_, 0.0f), echoIn(totalFrames_, 0.0f);
    for (const auto& bus : buses_) {
        const auto& s = bus.settings;
        // Maps pan -1..1 to an angle of 0..pi/2. The factor sqrt(2) makes a centred bus play at
        // its plain gain on both sides; hard left gives 1.41 times the gain on the left.
        float angle = (std::clamp(s.pan, -1.0f, 1.0f) + 1.0f) * kPi * 0.25f;
        float gl = s.gain * std::cos(angle) * std::sqrt(2.0f);
        float gr = s.gain * std::sin(angle) * std::sqrt(2.0f);
        for (size_t i = 0; i < totalFrames_; ++i) {
            float v = bus.signal[i];
            if (v == 0.0f) continue;
            if (s.pump) v *= Pump(i, mix.pumpDepth);
            out.left[i] += v * gl;
            out.right[i] += v * gr;
            // Sends are taken after gain and pumping but before panning, so both effects get a
            // mono input.
            reverbIn[i] += v * s.gain * s.reverb;
            echoIn[i] += v * s.gain * s.echo;
        }
    }

    // Ping-pong echo: the first repeat on the left, the next on the right, and so on.
    size_t d = std::max<size_t>(1, At(mix.echoBeats));
    Mono lineL(d, 0.0f), lineR(d, 0.0f);
    OnePole dampL, dampR;
    dampL.Set(3500.0f);
    dampR.Set(3500.0f);
    for (size_t i = 0, pos = 0; i < totalFrames_; ++i) {
        // Read both slots before overwriting them: they hold what was written d frames ago. New
        // sound enters only the left line, and each line feeds the other.
        float l = lineL[pos], r = lineR[pos];
        lineL[pos] = echoIn[i] + mix.echoFeedback * dampR.Low(r);
        lineR[pos] = mix.echoFeedback * dampL.Low(l);
        if (++pos == d) pos = 0;
        out.left[i] += l;
        out.right[i] += r;
        // Part of the echo goes into the reverb, so the echo has to be finished before the reverb
        // runs.
        reverbIn[i] += 0.3f * (l + r);
    }

    Reverb reverb(mix.roomSize, mix.damping, 1.0f);
    reverb.AddTo(reverbIn, out, mix.reverbWet);

    for (Mono* ch : {&out.left, &out.right}) {
        RemoveDc(*ch);
        for (size_t i = loopFrames_; i < totalFrames_; ++i)
            (*ch)[i - loopFrames_] += (*ch)[i];
        ch->resize(loopFrames_);
    }

    // One peak for both channels keeps the stereo balance. Scaling it to 1 puts SoftClip's 0.9
    // threshold relative to the loudest sample, and a silent mix skips the division.
    float peak = std::max(Peak(out.left), Peak(out.right));
    if (peak > 0.0f) {
        for (Mono* ch : {&out.left, &out.right}) {
            for (float& v : *ch)
                v /= peak;
            SoftClip(*ch);
        }
        // Measured again because SoftClip has lowered the peak, so the result lands on peakDb.
        peak = std::max(Peak(out.left), Peak(out.right));
        float g = DbToGain(mix.peakDb) / peak;
        for (Mono* ch : {&out.left, &out.right})
            for (float& v : *ch)
                v *= g;
    }
    return out;
}

} // namespace sfxgen
