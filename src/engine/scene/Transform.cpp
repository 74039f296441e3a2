/*
 * Keeps the parent and child links and converts between local and world space by going up the
 * chain. World position, angles and scale are computed on each call, and setting world position or
 * angles stores the matching local value. Changes take their stamp from one global counter, so a
 * moved parent need not visit its descendants: version() finds the newest stamp on the way up.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/scene/World.h"

Transform::~Transform() = default;

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    gameObject().RefreshActiveInHierarchy();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_ || newParent == this) return;
    if (newParent && newParent->IsChildOf(this)) return; // would make a cycle
    // Read before the links change, since these values are worked out through the old parent.
    Vector3 worldPos = position();
    Vector3 worldEuler = eulerAngles();
    Vector3 worldScale = lossyScale();
    bool wasActive = gameObject().activeInHierarchy();
    Scene* oldScene = gameObject().scene();
    DetachFromParent();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    gameObject().RefreshActiveInHierarchy();
    if (worldPositionStays) {
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
        auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        // World scale 6 under a parent scale of 2 stores 3; a parent scale of 0 stores 0 instead
        // of dividing by it.
        localScale_ = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y), safeDiv(worldScale.z, ps.z)};
        eulerAngles(worldEuler);
        position(worldPos);
    }
    // Needed even when the local values were kept, as the new parent changes the world ones.
    OnTransformChanged();
    // Comes last because it may run activation hooks, which should see the finished placement.
    World::Current().OnReparented(gameObject(), oldScene, wasActive);
}

Vector3 Transform::localEulerAngles() const {
    return {Mathf::Repeat360(localEuler_.x), Mathf::Repeat360(localEuler_.y),
            Mathf::Repeat360(localEuler_.z)};
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

Transform* Transform::Find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject().name() != head) continue;
        if (slash == std::string_view::npos) return c;
        // Siblings may share a name: if the rest of the path is not under this one, the next match
        // is tried.
        if (auto* found = c->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform* other) const {
    // Starts at this, so a transform counts as its own child; a null other gives false.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

namespace {
Vector3 Rotate(Vector3 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
} // namespace

Vector3 Transform::TransformPoint(Vector3 p) const {
    // Scale, then rotate, then move, then the same in the parent. With scale 2, angle 90 and
    // position (5, 0), the point (1, 0) becomes (2, 0), (0, 2) and (5, 2).
    Vector3 scaled{p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
    Vector3 local = Rotate(scaled, localEuler_.z) + localPosition_;
    return parent_ ? parent_->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // Undoes TransformPoint in reverse, outermost ancestor first. An axis scaled by 0 cannot be
    // recovered and gives 0.
    Vector3 local = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vector3 v = Rotate(local - localPosition_, -localEuler_.z);
    auto safeDiv = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {safeDiv(v.x, localScale_.x), safeDiv(v.y, localScale_.y), safeDiv(v.z, localScale_.z)};
}

Vector3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::position(Vector3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    OnTransformChanged();
}

Vector3 Transform::eulerAngles() const {
    Vector3 e = localEuler_;
    for (Transform* p = parent_; p; p = p->parent_)
        e = e + p->localEuler_;
    return {Mathf::Repeat360(e.x), Mathf::Repeat360(e.y), Mathf::Repeat360(e.z)};
}

void Transform::eulerAngles(Vector3 world) {
    Vector3 parentEuler = parent_ ? parent_->eulerAngles() : Vector3{};
    // Angles add up per axis along the chain: world 10 under a parent at 350 gives -340, stored as
    // 20.
    Vector3 e = world - parentEuler;
    localEuler_ = {Mathf::Repeat360(e.x), Mathf::Repeat360(e.y), Mathf::Repeat360(e.z)};
    OnTransformChanged();
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_)
        s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
    return s;
}

namespace {
uint64_t g_transformStamp = 0;
}

// A global stamp: the newest stamp up the chain changes whenever this or an ancestor moved.
void Transform::OnTransformChanged() {
    localVersion_ = ++g_transformStamp;
}

uint64_t Transform::version() const {
    // With stamps 3 here and 5 on the parent the version is 5; the next change of either gives a
    // higher one.
    uint64_t v = localVersion_;
    for (Transform* p = parent_; p; p = p->parent_)
        v = std::max(v, p->localVersion_);
    return v;
}
