#pragma once
#include <span>
#include <vector>

#include "engine/math/Vector.h"

// Ear clipping of a simple polygon given in either winding; returns indices into `points`,
// three per triangle. Degenerate or self-intersecting outlines still give at most n - 2
// triangles (the remainder is fanned), never an endless loop.
std::vector<int> TriangulatePolygon(std::span<const Vector2> points);
