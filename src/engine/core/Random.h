#pragma once
#include <cstdint>
#include <random>

// The game's one random source; --seed makes runs repeatable.
class Random {
  public:
    static void InitState(uint64_t seed) { Engine().seed(seed); }
    // [min, max) for integers, as component engines define it.
    static int Range(int min, int max) {
        if (max <= min) return min;
        return std::uniform_int_distribution<int>(min, max - 1)(Engine());
    }
    // [min, max] for floats.
    static float Range(float min, float max) {
        if (max <= min) return min;
        return std::uniform_real_distribution<float>(min, max)(Engine());
    }
    static float value() { return Range(0.0f, 1.0f); }
    static std::mt19937_64& Engine() {
        static std::mt19937_64 e(20261223);
        return e;
    }
};
