#pragma once
#include <vector>

// Where the autoplayer wants its character to stand: away from the meteorites that will reach it
// soon, towards a falling heart when a life is missing. A simple predictor: objects fall straight
// down with their current speed plus gravity; the character walks at a fixed speed.
struct DodgePlanner {
    struct Faller {
        float x = 0, y = 0;
        float vy = 0; // world units per second, negative when falling
        bool heart = false;
    };

    float gravity = 9.81f * 0.25f; // the meteorites' gravity scale
    float walkSpeed = 7.5f;
    float hitHalfWidth = 0.8f; // character half width + meteorite radius + a margin
    float bodyHeight = 1.5f;   // from the reach height down to where a meteorite lands
    float heartReach = 0.6f;
    float horizon = 1.6f; // seconds ahead worth worrying about
    float step = 0.15f;   // spacing of the places considered

    // The x to walk to, inside [-range, range]. `reachY` is the height where a falling object
    // meets the character's top; it can hit until it is `bodyHeight` lower.
    float ChooseTarget(float playerX, float reachY, float range, const std::vector<Faller>& fallers,
                       bool wantHeart) const;
    // Seconds until a faller comes down to `y`: 0 when it is there already, negative when it
    // never will.
    float TimeToReach(const Faller& f, float y) const;
};
