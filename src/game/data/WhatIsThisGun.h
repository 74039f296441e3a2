/*
 * Gives the gun types distinct power-of-two values, which weapon JSON stores as numbers.
 */
#pragma once

enum class WhatIsThisGun {
    Horizontal = 1,
    HorizontalAxis = 2,
    Vertical = 4,
    VerticalAxis = 8,
    Circle = 16,
    Single = 32,
    Spread = 64,
};
