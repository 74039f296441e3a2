#pragma once
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

// A constant, or a random value in [min, max] per particle.
struct ParticleRange {
    float min = 0, max = 0;
    constexpr ParticleRange() = default;
    constexpr ParticleRange(float value) : min(value), max(value) {}
    constexpr ParticleRange(float lo, float hi) : min(lo), max(hi) {}
    float Pick(std::minstd_rand& rng) const {
        if (!(max > min)) return min;
        return min + (max - min) * std::uniform_real_distribution<float>(0, 1)(rng);
    }
};

// A constant colour, or a random blend between two per particle.
struct ParticleColorRange {
    Color min = Color::white(), max = Color::white();
    ParticleColorRange() = default;
    ParticleColorRange(Color c) : min(c), max(c) {}
    ParticleColorRange(Color a, Color b) : min(a), max(b) {}
    Color Pick(std::minstd_rand& rng) const {
        if (min == max) return min;
        return Color::Lerp(min, max, std::uniform_real_distribution<float>(0, 1)(rng));
    }
};

// A multiplier over a particle's life (time 0..1), linear between keys; no keys reads as 1.
struct ParticleCurve {
    std::vector<std::pair<float, float>> keys; // (time, value), sorted by time
    static ParticleCurve Linear(float from, float to) { return {{{0.0f, from}, {1.0f, to}}}; }
    float Evaluate(float t) const;
};

// A colour multiplier over a particle's life, linear between keys; no keys reads as white.
struct ParticleGradient {
    std::vector<std::pair<float, Color>> keys; // (time, colour), sorted by time
    static ParticleGradient Linear(Color from, Color to) { return {{{0.0f, from}, {1.0f, to}}}; }
    Color Evaluate(float t) const;
};

// One live particle. Positions and velocities are in the system's simulation space (world
// units, y up); sizes in world units; angles in degrees counter-clockwise. What is drawn is
// startSize and startColor times the over-lifetime modules at age01().
struct Particle {
    Vector3 position;
    Vector3 velocity;
    float remainingLifetime = 0; // seconds; 0 or less removes it on the next update
    float startLifetime = 0;
    float startSize = 1;
    Color startColor = Color::white();
    float rotation = 0;
    float angularVelocity = 0; // degrees per second
    std::uint32_t randomSeed = 0;

    // The part of its life behind it, 0..1.
    float age01() const {
        if (!(startLifetime > 0)) return 1;
        float t = 1 - remainingLifetime / startLifetime;
        return t < 0 ? 0 : t > 1 ? 1 : t;
    }
};

// `count` particles at `time` seconds into each cycle, repeated `cycleCount` times (0: until
// the cycle ends) every `repeatInterval` seconds, each repetition with this probability.
struct ParticleBurst {
    float time = 0;
    int count = 10;
    int cycleCount = 1;
    float repeatInterval = 0.01f;
    float probability = 1;
};

enum class ParticleSystemSimulationSpace { Local, World };
// What happens when the system stops on its own (emission over and the last particle gone, or
// Stop): the `stopped` event fires in every case.
enum class ParticleSystemStopAction { None, Disable, Destroy, Callback };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };
// Directions in 2D: Cone, Box and Edge emit upwards (+y) before the shape's rotation; Circle
// emits outwards from its centre.
enum class ParticleSystemShapeType { Point, Cone, Circle, Box, Edge };
