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
    // Scratch kept between calls: the planner runs every frame of play.
    static thread_local std::vector<Window> soon;
    soon.clear();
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

    // Every place is weighed against every object in turn, objects in the outer loop: each
    // place's sum takes its terms in the same order as one place at a time would, while the
    // places keep the processor busy side by side. The first place is where the character stands.
    static thread_local std::vector<float> places;
    places.assign(1, playerX);
    for (float x = -range; x <= range + 1e-4f; x += step)
        places.push_back(x);
    const size_t n = places.size();
    struct Way {
        float distance, dir, lo, hi;
    };
    // Every place the character passes lies between where it stands and the target, so an object
    // farther from that stretch than it can reach adds nothing and is left out (the margin
    // covers rounding).
    constexpr float kMargin = 1e-3f;
    static thread_local std::vector<Way> ways;
    static thread_local std::vector<float> costs;
    ways.resize(n);
    costs.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const float target = places[i];
        ways[i].distance = std::abs(target - playerX);
        ways[i].dir = target < playerX ? -1.0f : 1.0f;
        ways[i].lo = std::min(playerX, target) - kMargin;
        ways[i].hi = std::max(playerX, target) + kMargin;
        costs[i] = ways[i].distance * 0.05f + std::abs(target) * 0.02f; // stay put and central when free
    }
    for (const Window& w : soon) {
        const float near = w.heart ? heartReach : hitHalfWidth;
        for (size_t i = 0; i < n; ++i) {
            const Way& way = ways[i];
            if (w.x <= way.lo - near || w.x >= way.hi + near) continue;
            float gap = 1e9f;
            for (float reach : w.reach)
                gap = std::min(gap, std::abs(playerX + way.dir * std::min(way.distance, reach) - w.x));
            if (w.heart) {
                if (gap < heartReach) costs[i] -= 2.0f;
            } else if (gap < hitHalfWidth) {
                costs[i] += w.weight * (1.0f + (hitHalfWidth - gap));
            }
        }
    }

    float best = playerX, bestCost = costs[0];
    for (size_t i = 1; i < n; ++i) {
        if (costs[i] < bestCost - 1e-3f) {
            best = places[i];
            bestCost = costs[i];
        }
    }
    return std::clamp(best, -range, range);
}
