/*
 * Supplies shared skeleton data by path, answers name lookups on it and eases the fractions used
 * between animation keys. Load hands out one cached copy per path and goes to FromText only on a
 * cache miss. The lookups are linear scans that return the first match, and the loader itself uses
 * them to resolve names into indices while the lists are still growing. Pointers they return point
 * into the data's own vectors, so they last only while that data lives.
 */
#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace {
// One coordinate of a cubic Bezier running from 0 to 1. The first end point is 0, so its term
// drops out; the last is 1, which leaves the bare s * s * s.
float CubicAt(float p1, float p2, float s) {
    float u = 1 - s;
    return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}
// Derivative of CubicAt with respect to s, which the Newton step divides by.
float CubicSlope(float p1, float p2, float s) {
    float u = 1 - s;
    return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

std::unordered_map<std::string, std::shared_ptr<const SkeletonData>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<const SkeletonData>> cache;
    return cache;
}
} // namespace

float SkeletonCurve::Evaluate(float t) const {
    // The ends are exact whatever the curve type, so a stepped curve still yields 1 once t reaches
    // 1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (type) {
    case Type::Linear:
        return t;
    case Type::Stepped:
        return 0;
    case Type::Bezier:
        break;
    }
    // x(s) is monotonic because the control x values are kept in 0..1; Newton steps with a
    // bisection fallback find s for the time fraction, y(s) is the eased value.
    float x1 = std::clamp(cx1, 0.0f, 1.0f), x2 = std::clamp(cx2, 0.0f, 1.0f);
    // The root stays bracketed by lo and hi. With both control x at 0 and t = 0.125, the first
    // Newton step lands at 2.75, outside the bracket, so the midpoint 0.5625 is taken instead.
    float lo = 0, hi = 1, s = t;
    for (int i = 0; i < 12; ++i) {
        float err = CubicAt(x1, x2, s) - t;
        if (std::fabs(err) < 1e-6f) break;
        if (err > 0)
            hi = s;
        else
            lo = s;
        float slope = CubicSlope(x1, x2, s);
        float next = slope > 1e-6f ? s - err / slope : (lo + hi) / 2;
        s = (next > lo && next < hi) ? next : (lo + hi) / 2;
    }
    // Control y values are not clamped, so an eased value can rise above 1 before it settles
    // there.
    return CubicAt(cy1, cy2, s);
}

const SkeletonAttachmentData* SkeletonSkinData::Find(int slot, const std::string& attachment) const {
    if (slot < 0 || slot >= static_cast<int>(slots.size())) return nullptr;
    auto& map = slots[slot];
    auto it = map.find(attachment);
    return it == map.end() ? nullptr : &it->second;
}

int SkeletonData::FindBone(const std::string& name) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::FindSlot(const std::string& name) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return static_cast<int>(i);
    return -1;
}

const SkeletonSkinData* SkeletonData::FindSkin(const std::string& name) const {
    for (auto& s : skins)
        if (s.name == name) return &s;
    return nullptr;
}

const SkeletonAnimationData* SkeletonData::FindAnimation(const std::string& name) const {
    for (auto& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

std::shared_ptr<const SkeletonData> SkeletonData::Load(const std::string& path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::shared_ptr<const SkeletonData> data;
    if (auto text = Resources::LoadText(path)) {
        data = FromText(*text, path);
    } else {
        Log::Error("[Skeleton] missing skeleton data " + path);
        auto empty = std::make_shared<SkeletonData>();
        empty->source = path;
        data = std::move(empty);
    }
    // Empty results are cached too, so a missing file is logged once and not looked up again until
    // ClearCache.
    cache[path] = data;
    return data;
}

void SkeletonData::ClearCache() {
    // Characters already holding a skeleton keep it through their shared_ptr; the next Load of
    // that path reads it afresh.
    Cache().clear();
}
