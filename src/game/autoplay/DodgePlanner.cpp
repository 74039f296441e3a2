#include "game/autoplay/DodgePlanner.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // places are worked on side by side, four at once where the processor can. The first place
    // is where the character stands; the list is padded to a multiple of four.
    static thread_local std::vector<float> places, distances, dirs, costs;
    places.assign(1, playerX);
    for (float x = -range; x <= range + 1e-4f; x += step)
        places.push_back(x);
    const size_t n = places.size();
    places.resize((n + 3) / 4 * 4, playerX);
    const size_t padded = places.size();
    distances.resize(padded);
    dirs.resize(padded);
    costs.resize(padded);
    for (size_t i = 0; i < padded; ++i) {
        const float target = places[i];
        distances[i] = std::abs(target - playerX);
        dirs[i] = target < playerX ? -1.0f : 1.0f;
        costs[i] = distances[i] * 0.05f + std::abs(target) * 0.02f; // stay put and central when free
    }
    for (const Window& w : soon) {
#if defined(__SSE2__)
        // The same operations lane by lane: _mm_min_ps(a, b) is a < b ? a : b, as std::min(b, a).
        const __m128 sign = _mm_set1_ps(-0.0f), from = _mm_set1_ps(playerX), at = _mm_set1_ps(w.x);
        const __m128 reach[3] = {_mm_set1_ps(w.reach[0]), _mm_set1_ps(w.reach[1]), _mm_set1_ps(w.reach[2])};
        for (size_t i = 0; i < padded; i += 4) {
            const __m128 distance = _mm_loadu_ps(&distances[i]), dir = _mm_loadu_ps(&dirs[i]);
            __m128 gap = _mm_set1_ps(1e9f);
            for (const __m128& r : reach) {
                const __m128 walked = _mm_add_ps(from, _mm_mul_ps(dir, _mm_min_ps(r, distance)));
                gap = _mm_min_ps(_mm_andnot_ps(sign, _mm_sub_ps(walked, at)), gap);
            }
            const __m128 c = _mm_loadu_ps(&costs[i]);
            __m128 hit, changed;
            if (w.heart) {
                hit = _mm_cmplt_ps(gap, _mm_set1_ps(heartReach));
                changed = _mm_sub_ps(c, _mm_set1_ps(2.0f));
            } else {
                const __m128 half = _mm_set1_ps(hitHalfWidth);
                hit = _mm_cmplt_ps(gap, half);
                changed = _mm_add_ps(c, _mm_mul_ps(_mm_set1_ps(w.weight),
                                                   _mm_add_ps(_mm_set1_ps(1.0f), _mm_sub_ps(half, gap))));
            }
            _mm_storeu_ps(&costs[i], _mm_or_ps(_mm_and_ps(hit, changed), _mm_andnot_ps(hit, c)));
        }
#else
        for (size_t i = 0; i < padded; ++i) {
            float gap = 1e9f;
            for (float reach : w.reach)
                gap = std::min(gap, std::abs(playerX + dirs[i] * std::min(distances[i], reach) - w.x));
            if (w.heart) {
                if (gap < heartReach) costs[i] -= 2.0f;
            } else if (gap < hitHalfWidth) {
                costs[i] += w.weight * (1.0f + (hitHalfWidth - gap));
            }
        }
#endif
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
