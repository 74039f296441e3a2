#include "game/autoplay/DodgePlanner.h"

#include <algorithm>
#include <cmath>

float DodgePlanner::TimeToReach(const Faller& f, float y) const {
    const float drop = f.y - y;
    if (drop <= 0) return 0;
    const float speed = std::max(0.0f, -f.vy);
    if (gravity <= 0) return speed > 0 ? drop / speed : -1;
    // drop = speed t + g t^2 / 2
    return (-speed + std::sqrt(speed * speed + 2 * gravity * drop)) / gravity;
}

float DodgePlanner::ChooseTarget(float playerX, float reachY, float range, const std::vector<Faller>& fallers,
                                 bool wantHeart) const {
    // Each object is a danger (or a prize) while it passes the character's height.
    // What does not depend on the target is worked out once per object, with the same float
    // operations as before, so the choice stays bit for bit the same.
    struct Window {
        float x;
        float reach[3]; // how far the character walks by entry, middle and exit
        float weight;   // 10 / (entry + 0.15)
        bool heart;
    };
    std::vector<Window> soon;
    for (const Faller& f : fallers) {
        if (f.heart && !wantHeart) continue;
        if (f.y < reachY - bodyHeight) continue; // landed already
        const float from = TimeToReach(f, reachY);
        if (from > horizon) continue;
        const float to = TimeToReach(f, reachY - bodyHeight);
        soon.push_back({f.x,
                        {walkSpeed * from, walkSpeed * ((from + to) / 2), walkSpeed * to},
                        10.0f / (from + 0.15f),
                        f.heart});
    }
    if (soon.empty()) return playerX;

    // Every place the character passes lies between where it stands and the target, so an object
    // farther from that stretch than it can reach adds nothing and is left out (the margin
    // covers rounding); the others add in the same order as before.
    constexpr float kMargin = 1e-3f;
    auto cost = [&](float target) {
        const float distance = std::abs(target - playerX);
        const float dir = target < playerX ? -1.0f : 1.0f;
        float c = distance * 0.05f + std::abs(target) * 0.02f; // stay put and central when free
        const float lo = std::min(playerX, target) - kMargin, hi = std::max(playerX, target) + kMargin;
        for (const Window& w : soon) {
            const float near = w.heart ? heartReach : hitHalfWidth;
            if (w.x <= lo - near || w.x >= hi + near) continue;
            float gap = 1e9f;
            for (float reach : w.reach)
                gap = std::min(gap, std::abs(playerX + dir * std::min(distance, reach) - w.x));
            if (w.heart) {
                if (gap < heartReach) c -= 2.0f;
            } else if (gap < hitHalfWidth) {
                c += w.weight * (1.0f + (hitHalfWidth - gap));
            }
        }
        return c;
    };

    float best = playerX, bestCost = cost(playerX);
    for (float x = -range; x <= range + 1e-4f; x += step) {
        const float c = cost(x);
        if (c < bestCost - 1e-3f) {
            best = x;
            bestCost = c;
        }
    }
    return std::clamp(best, -range, range);
}
