/*
 * Sorts exercises into three groups; the numbers are written to JSON.
 */
#pragma once

enum class ExerciseType { Arm = 0, Leg = 1, Body = 2 };
