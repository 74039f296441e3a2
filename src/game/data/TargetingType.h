/*
 * Lists targeting choices; each nonzero value is a single bit.
 */
#pragma once

enum class TargetingType {
    None = 0,
    Closest = 1,
    Furthest = 2,
    LeastHealth = 4,
    MostHealth = 8,
    Random = 16,
};
