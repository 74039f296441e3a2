/*
 * Runs a particle system as a small state machine: Playing emits, Finishing only lets the living
 * particles run out, Paused freezes both and Stopped does nothing. LateUpdate feeds Step, which
 * first ages and moves the existing particles and then emits new ones through EmitSpan and
 * EmitOne, giving newborns the part of the step they missed. Finish is the common end once a
 * finishing system is empty. Emit and SetParticles can wake a stopped system into Finishing, so
 * that its particles are simulated.
 */
#include "engine/world/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace {
// Keeps a cycle from having no length, with which the loop in Step would never use up its time.
constexpr float kMinDuration = 0.01f;
constexpr float kDeadBelow = 1e-5f; // lifetimes run out by sums of frame times: allow the rounding

// By an angle given as its cosine and sine.
Vector2 Turn(Vector2 v, float cs, float sn) {
    return {cs * v.x - sn * v.y, sn * v.x + cs * v.y};
}

Vector2 Rotate(Vector2 v, float degrees) {
    float r = degrees * Mathf::Deg2Rad;
    return Turn(v, std::cos(r), std::sin(r));
}
} // namespace

void ParticleSystem::Awake() {
    burstCycles_.assign(emission.bursts.size(), 0);
}

// A replay continues the generator's sequence, as only the first use seeds it.
void ParticleSystem::OnEnable() {
    Renderer2D::OnEnable();
    if (main.playOnAwake) {
        Restart();
        state_ = State::Playing;
    }
}

void ParticleSystem::OnDisable() {
    Renderer2D::OnDisable();
    particles_.clear();
    // Set directly, not through Finish, so the stop action does not run either.
    state_ = State::Stopped;
    stopRequested_ = false;
    bounds_ = {};
    boundsStale_ = false;
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (!withChildren) return {this};
    auto all = gameObject().GetComponentsInChildren<ParticleSystem>(true);
    // The system itself is always in the list, and only once.
    if (std::find(all.begin(), all.end(), this) == all.end()) all.insert(all.begin(), this);
    return all;
}

// Late, so that a seed set right after AddComponent counts.
void ParticleSystem::Seed() {
    if (seeded_) return;
    seeded_ = true;
    auto id = static_cast<std::uint32_t>(GetInstanceID());
    // Fixed at the first draw; changing randomSeed afterwards has no effect on this system.
    rng_.seed(main.randomSeed ? main.randomSeed : id * 2654435761u + 1);
}

// Resets the emission cycle only; particles still alive stay and go on ageing. The -1 marks a
// value as not drawn yet, which is unambiguous because drawn values are clamped to 0 or more.
void ParticleSystem::Restart() {
    time_ = 0;
    delay_ = -1; // drawn at the first step, after the caller has set the modules up
    rate_ = -1;
    emitCarry_ = 0;
    burstCycles_.assign(emission.bursts.size(), 0);
    stopRequested_ = false;
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren)) {
        if (ps->state_ == State::Paused) {
            // Returns to the state before the pause, so a system paused while finishing does not
            // start emitting again.
            ps->state_ = ps->pausedFrom_;
            continue;
        }
        if (ps->state_ == State::Playing) continue;
        ps->Restart();
        ps->state_ = State::Playing;
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren)) {
        // Pausing twice must not store Paused in pausedFrom_, or Play could never get out of it.
        if (ps->state_ == State::Paused || ps->state_ == State::Stopped) continue;
        ps->pausedFrom_ = ps->state_;
        ps->state_ = State::Paused;
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* ps : Family(withChildren)) {
        if (ps->state_ == State::Stopped) continue;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) ps->particles_.clear();
        // This also ends a pause, so the remaining particles move again until they run out.
        ps->state_ = State::Finishing;
        ps->stopRequested_ = true;
        // With nothing alive the stopped event fires inside this call, without waiting for the
        // next step.
        if (ps->particles_.empty()) ps->Finish();
    }
}

// Leaves the state alone: a playing system keeps emitting, and a finishing one stops at its next
// step.
void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* ps : Family(withChildren)) {
        ps->particles_.clear();
        ps->bounds_ = {};
        ps->boundsStale_ = false;
    }
}

void ParticleSystem::Emit(int count) {
    if (count <= 0) return;
    if (state_ == State::Stopped) {
        // Step skips stopped systems, so without this the new particles would hang still forever.
        // stopRequested_ keeps isPlaying() false meanwhile.
        state_ = State::Finishing;
        stopRequested_ = true;
    }
    // The object may have moved since the cached frame was taken.
    frame_.ready = false;
    for (int i = 0; i < count; ++i)
        EmitOne(0);
    boundsStale_ = true;
}

bool ParticleSystem::isPlaying() const {
    return state_ == State::Playing || (state_ == State::Finishing && !stopRequested_);
}

bool ParticleSystem::isEmitting() const {
    return state_ == State::Playing;
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out = particles_;
    return particleCount();
}

void ParticleSystem::SetParticles(std::span<const Particle> in) {
    size_t n = std::min(in.size(), static_cast<size_t>(std::max(0, main.maxParticles)));
    particles_.assign(in.begin(), in.begin() + static_cast<long>(n));
    if (!particles_.empty() && state_ == State::Stopped) {
        state_ = State::Finishing;
        stopRequested_ = true;
    }
    boundsStale_ = true;
}

void ParticleSystem::LateUpdate() {
    float dt = main.useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // A negative speed counts as 0, and Step still removes expired particles then.
    Step(dt * std::max(0.0f, main.simulationSpeed));
    // Measured when the draw asks (headless runs never do), from the particles and the transform
    // as they are drawn.
    boundsStale_ = true;
}

Rect ParticleSystem::bounds() const {
    if (boundsStale_) {
        boundsStale_ = false;
        const_cast<ParticleSystem*>(this)->RefreshBounds();
    }
    return bounds_;
}

Vector2 ParticleSystem::Gravity() const {
    Vector2 g{0, -9.81f};
    if (auto* world = PhysicsWorld::Current()) g = world->gravity();
    g = g * main.gravityModifier;
    // Local particles are turned with the object when drawn, so the pull is turned back first.
    // With the object at 90 degrees, (0, -10) becomes (-10, 0) here and points down again on
    // screen.
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local)
        g = Rotate(g, -transform().eulerAngles().z);
    return g;
}

void ParticleSystem::Step(float dt) {
    if (state_ == State::Stopped || state_ == State::Paused) return;
    if (!(dt > 0)) {
        // Particles set to no lifetime go even on a frame that stands still.
        std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
        if (state_ == State::Finishing && particles_.empty()) Finish();
        return;
    }

    Vector2 g = main.gravityModifier != 0 ? Gravity() : Vector2{};
    // Drag 0.5 over 0.1 s keeps 0.95 of the velocity. The floor at 0 makes strong drag stop a
    // particle instead of reversing it.
    float keep =
        limitVelocityOverLifetime.enabled ? std::max(0.0f, 1 - limitVelocityOverLifetime.drag * dt) : 1;
    const Vector3 pull(g * dt);
    // Without gravity or drag the velocities stay as they are (births already added the zero pull).
    const bool steady = g == Vector2{} && keep == 1;
    // One pass that moves the living and closes up over the dead, keeping their order.
    size_t kept = 0;
    for (size_t i = 0, n = particles_.size(); i < n; ++i) {
        Particle& p = particles_[i];
        p.remainingLifetime -= dt;
        if (!steady) {
            p.velocity += pull;
            p.velocity = p.velocity * keep;
        }
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        if (p.remainingLifetime <= kDeadBelow) continue;
        // kept never passes i, so this overwrites only slots already handled. If the second of
        // five is dead, the last three each move down one place.
        if (kept != i) particles_[kept] = p;
        ++kept;
    }
    particles_.resize(kept);

    // Emission follows the movement pass, because newborns catch up by their own age and would
    // otherwise be moved twice.
    if (state_ == State::Playing) {
        frame_.ready = false;
        Seed();
        if (delay_ < 0) delay_ = std::max(0.0f, main.startDelay.Pick(rng_));
        float left = dt;
        // The delay uses up the front of the step: 0.04 s of delay in a 0.1 s step leaves 0.06 s
        // for emitting.
        float wait = std::min(delay_, left);
        delay_ -= wait, left -= wait;
        float duration = std::max(kMinDuration, main.duration);
        // Splits the step at cycle ends. With duration 1, time_ 0.95 and dt 0.1, the first pass
        // emits 0.05 s with 0.05 s still to come, and the second opens the next cycle with the
        // rest.
        while (left > 0) {
            if (rate_ < 0) rate_ = std::max(0.0f, emission.rateOverTime.Pick(rng_));
            float span = std::min(left, duration - time_);
            left -= span;
            EmitSpan(time_, time_ + span, left, span);
            time_ += span;
            // The tolerance lets a cycle end even if summed frame times fall just short of the
            // duration.
            if (time_ < duration - 1e-6f) break;
            if (!main.loop) {
                time_ = duration;
                // stopRequested_ stays false here, so isPlaying() holds until the last particle is
                // gone.
                state_ = State::Finishing;
                break;
            }
            time_ = 0; // the next cycle
            rate_ = -1;
            burstCycles_.assign(emission.bursts.size(), 0);
        }
    }
    if (state_ == State::Finishing && particles_.empty()) Finish();
}

// Filled on first use after Step or Emit clears ready. The matrix and the object's turn are
// refreshed for world space only, the one case in which EmitOne reads them.
const ParticleSystem::EmitFrame& ParticleSystem::Frame() {
    if (frame_.ready) return frame_;
    frame_.ready = true;
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        frame_.matrix = WorldAssets::ObjectMatrix(transform());
        float r = transform().eulerAngles().z * Mathf::Deg2Rad;
        frame_.cos = std::cos(r);
        frame_.sin = std::sin(r);
    }
    float r = shape.rotation * Mathf::Deg2Rad;
    frame_.shapeCos = std::cos(r);
    frame_.shapeSin = std::sin(r);
    frame_.gravity = main.gravityModifier != 0 ? Gravity() : Vector2{};
    return frame_;
}

// Emission in the cycle interval [from, to), which ends `after` seconds before this step does.
void ParticleSystem::EmitSpan(float from, float to, float after, float span) {
    if (!emission.enabled) return;
    if (rate_ > 0) {
        // Places births evenly in time, not all at the frame. Rate 10, carry 0.25 and span 0.2
        // make 2.25: two particles, 0.075 and 0.175 s after `from`, with 0.25 carried on.
        float before = emitCarry_;
        emitCarry_ += rate_ * span;
        int n = static_cast<int>(std::floor(emitCarry_));
        emitCarry_ -= static_cast<float>(n);
        for (int j = 1; j <= n; ++j) {
            float at = from + (static_cast<float>(j) - before) / rate_;
            EmitOne(std::max(0.0f, to - at) + after);
        }
    }
    // Bursts can be added while playing; resizing keeps the counts of those already fired.
    if (burstCycles_.size() != emission.bursts.size()) burstCycles_.resize(emission.bursts.size(), 0);
    float duration = std::max(kMinDuration, main.duration);
    for (size_t i = 0; i < emission.bursts.size(); ++i) {
        const ParticleBurst& b = emission.bursts[i];
        // A minimum step, so that a burst without a cycle limit still reaches the end of the span.
        float interval = std::max(0.001f, b.repeatInterval);
        for (;;) {
            int c = burstCycles_[i];
            float at = b.time + static_cast<float>(c) * interval;
            // A cycleCount of 0 or less repeats until the cycle ends. A burst due exactly at `to`
            // is left for the next span, so it cannot fire twice.
            if ((b.cycleCount > 0 && c >= b.cycleCount) || at >= to || at >= duration) break;
            // Counted before the roll, so a burst that fails its chance is spent and not tried
            // again next frame.
            ++burstCycles_[i];
            if (b.probability < 1 && std::uniform_real_distribution<float>(0, 1)(rng_) >= b.probability)
                continue;
            for (int k = 0; k < b.count; ++k)
                EmitOne(std::max(0.0f, to - at) + after);
        }
    }
}

// Builds one particle that was due `age` seconds before the end of the step. With a fixed seed the
// order of the random draws below decides the result, so reordering them changes existing effects.
void ParticleSystem::EmitOne(float age) {
    if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
    Seed();
    const EmitFrame& frame = Frame();
    std::uniform_real_distribution<float> unit(0, 1);
    Vector2 pos{}, dir{0, 1};
    if (shape.enabled) {
        switch (shape.shapeType) {
        case ParticleSystemShapeType::Point:
            break;
        case ParticleSystemShapeType::Cone: {
            float u = unit(rng_) * 2 - 1;
            pos = {u * shape.radius, 0};
            // With angle 25, u 0.5 starts halfway to the right rim and leans 12.5 degrees to the
            // right.
            dir = Rotate({0, 1}, -u * shape.angle); // tilted outwards, more towards the rim
            break;
        }
        case ParticleSystemShapeType::Circle: {
            float a = unit(rng_) * shape.arc * Mathf::Deg2Rad;
            float t = Mathf::Clamp01(shape.radiusThickness);
            // The square root spreads particles evenly over the area; a plain random radius would
            // crowd the centre. For radius 2 and a draw of 0.25, thickness 1 gives r 1 and
            // thickness 0.5 gives 1.5.
            float r = shape.radius * Mathf::LerpUnclamped(1, std::sqrt(unit(rng_)), t);
            dir = {std::cos(a), std::sin(a)};
            pos = dir * r;
            break;
        }
        case ParticleSystemShapeType::Box:
            pos = {(unit(rng_) - 0.5f) * shape.boxSize.x, (unit(rng_) - 0.5f) * shape.boxSize.y};
            break;
        case ParticleSystemShapeType::Edge:
            pos = {(unit(rng_) * 2 - 1) * shape.radius, 0};
            break;
        }
        if (shape.randomDirection) {
            float a = unit(rng_) * 2 * Mathf::PI;
            dir = {std::cos(a), std::sin(a)};
        }
        // Turned before the offset is added, so shape.rotation spins the shape in place and does
        // not move its centre.
        pos = Turn(pos, frame.shapeCos, frame.shapeSin) + shape.position;
        dir = Turn(dir, frame.shapeCos, frame.shapeSin);
    }

    Particle p;
    p.startLifetime = std::max(0.0f, main.startLifetime.Pick(rng_));
    p.remainingLifetime = p.startLifetime - age;
    // Born and expired within the same step, so it is never stored.
    if (p.remainingLifetime <= kDeadBelow) return;
    Vector2 velocity = dir * main.startSpeed.Pick(rng_);
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        pos = frame.matrix.Apply(pos);
        // Only turned, not put through the matrix: the object's position and scale must not affect
        // the speed.
        velocity = Turn(velocity, frame.cos, frame.sin);
    }
    p.startSize = std::max(0.0f, main.startSize.Pick(rng_));
    p.startColor = main.startColor.Pick(rng_);
    p.rotation = main.startRotation.Pick(rng_);
    p.angularVelocity = rotationOverLifetime.enabled ? rotationOverLifetime.angularVelocity.Pick(rng_) : 0;
    p.randomSeed = static_cast<std::uint32_t>(rng_());
    // Born during the step: catch up on the part of it already behind.
    Vector2 g = frame.gravity;
    // Constant acceleration over the missed time: speed 5 upwards, gravity -10 and age 0.1 give a
    // rise of 0.45 and a speed of 4.
    p.position = Vector3(pos + velocity * age + g * (0.5f * age * age));
    p.velocity = Vector3(velocity + g * age);
    p.rotation += p.angularVelocity * age;
    particles_.push_back(p);
}

void ParticleSystem::Finish() {
    // Reset before the event, so a handler sees a stopped system and can call Play or Emit on it.
    state_ = State::Stopped;
    stopRequested_ = false;
    bounds_ = {};
    boundsStale_ = false;
    // A handler may destroy this system; the check after the call keeps the stop action from
    // reading members of a dead object.
    Ref<ParticleSystem> self(this);
    stopped.Invoke(*this);
    if (!self) return;
    switch (main.stopAction) {
    case ParticleSystemStopAction::Disable:
        gameObject().SetActive(false);
        break;
    case ParticleSystemStopAction::Destroy:
        ::Destroy(&gameObject());
        break;
    default:
        break;
    }
}
