#pragma once
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/world/ParticleTypes.h"
#include "engine/world/Renderer2D.h"
#include "engine/world/WorldAssets.h"

// CPU particles, simulated in LateUpdate on scaled time (unscaled when main.useUnscaledTime)
// and drawn as sprites (a soft round dot without one). Emission follows the cycle of
// main.duration: a rate over time plus bursts; a looping system starts the next cycle, a
// one-shot one stops emitting after the first and stops once its last particle is gone.
// Activating the object restarts a playOnAwake system; deactivating it clears the particles
// (without the stopped event).
//
// Randomness comes from the system's own generator (seeded by randomSeed, or by creation order
// when that is 0), so effects never disturb the game's random sequence.
class ParticleSystem : public Renderer2D {
  public:
    struct MainModule {
        float duration = 5;
        bool loop = true;
        ParticleRange startDelay{0};
        ParticleRange startLifetime{5};
        ParticleRange startSpeed{5};
        ParticleRange startSize{1};
        ParticleRange startRotation{0}; // degrees
        ParticleColorRange startColor;
        float gravityModifier = 0; // times the physics gravity (0, -9.81 without physics)
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        float simulationSpeed = 1;
        bool useUnscaledTime = false;
        bool playOnAwake = true;
        int maxParticles = 1000;
        ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
        std::uint32_t randomSeed = 0;
    } main;
    struct EmissionModule {
        bool enabled = true;
        ParticleRange rateOverTime{10}; // particles per second, drawn once per cycle
        std::vector<ParticleBurst> bursts;
    } emission;
    struct ShapeModule {
        bool enabled = true; // off: a point emitting upwards
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        float angle = 25;          // Cone: the spread at the rim, degrees
        float radius = 1;          // Cone base, Circle, Edge half-length
        float radiusThickness = 1; // Circle: 0 emits from the rim, 1 from the whole disc
        float arc = 360;           // Circle: degrees from +x, counter-clockwise
        Vector2 boxSize{1, 1};
        Vector2 position{0, 0};
        float rotation = 0; // degrees counter-clockwise
        bool randomDirection = false;
    } shape;
    struct SizeOverLifetimeModule {
        bool enabled = false;
        ParticleCurve size;
    } sizeOverLifetime;
    struct ColorOverLifetimeModule {
        bool enabled = false;
        ParticleGradient color;
    } colorOverLifetime;
    struct RotationOverLifetimeModule {
        bool enabled = false;
        ParticleRange angularVelocity{45}; // degrees per second
    } rotationOverLifetime;
    struct LimitVelocityOverLifetimeModule {
        bool enabled = false;
        float drag = 0; // fraction of the speed lost per second
    } limitVelocityOverLifetime;

    // Asset path of the particle image; empty draws the soft dot. Sizes are the image's width in
    // world units, its height following the image's aspect.
    std::string sprite;
    // Shown one after another over each particle's life, in place of `sprite` (smoke puffs).
    std::vector<std::string> spriteFrames;

    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Emits now, at the current position, whatever the playing state (and outside the limit of
    // the emission module; main.maxParticles still holds).
    void Emit(int count);

    // Emitting (including a start delay) or a one-shot whose last particles are still alive;
    // false after Stop.
    bool isPlaying() const;
    bool isEmitting() const;
    bool isPaused() const { return state_ == State::Paused; }
    // Nothing emitted and nothing alive.
    bool isStopped() const { return state_ == State::Stopped; }
    // Emitting or showing particles: what a pool waits for before recycling the object.
    bool IsAlive() const { return !isStopped(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle.
    float time() const { return time_; }

    const std::vector<Particle>& particles() const { return particles_; }
    // Copies the live particles into `out` (resized); returns their number.
    int GetParticles(std::vector<Particle>& out) const;
    // Replaces the live particles (beyond main.maxParticles are dropped). Particles with no
    // remaining lifetime go on the next update.
    void SetParticles(std::span<const Particle> in);

    // The system stopped: emission over and the last particle gone, or Stop. Once per stop.
    Event<ParticleSystem&> stopped;

    Rect bounds() const override;
    void Draw(const WorldDrawContext& ctx) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

  private:
    enum class State { Stopped, Playing, Finishing, Paused };
    std::vector<ParticleSystem*> Family(bool withChildren);
    void Seed();
    void Restart();
    void Step(float dt);
    void EmitSpan(float from, float to, float stepEnd, float dt);
    void EmitOne(float age);
    // What every particle born in one step or one Emit shares: where it is put, the turn of its
    // velocity and the pull on it. Taken once for the lot, as the transform stands meanwhile.
    struct EmitFrame {
        bool ready = false;
        Affine2D matrix;
        float cos = 1, sin = 0;           // the object's turn (world space)
        float shapeCos = 1, shapeSin = 0; // the shape's
        Vector2 gravity;
    };
    const EmitFrame& Frame();
    Vector2 Gravity() const;
    void Finish();
    void RefreshBounds();

    State state_ = State::Stopped;
    State pausedFrom_ = State::Stopped;
    bool stopRequested_ = false;
    float time_ = 0;
    float delay_ = 0;
    float rate_ = 0;               // this cycle's rate
    float emitCarry_ = 0;          // fractional particle owed by the rate
    std::vector<int> burstCycles_; // cycles fired per burst in this cycle
    std::vector<Particle> particles_;
    std::minstd_rand rng_;
    bool seeded_ = false;
    Rect bounds_{};
    mutable bool boundsStale_ = false; // the box is measured when someone asks for it
    EmitFrame frame_;
    ImageRef image_;
    std::vector<ImageRef> frameImages_;
};
