/*
 * Multiplies matching components and returns a new vector: (1, 2, 3) by (4, 5, 6) gives (4, 10,
 * 18).
 */
#pragma once
#include "engine/math/Vector.h"

// Component-wise products.
class VectorExtend {
  public:
    static Vector3 Multi(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector2 Multi(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    static Vector3 Multi(Vector3 a, float x, float y, float z) { return {a.x * x, a.y * y, a.z * z}; }
};
