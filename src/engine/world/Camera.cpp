/*
 * Keeps a list of enabled cameras and converts points between world, screen and viewport space.
 * WorldToScreenUp builds the one matrix behind these conversions: ScreenToWorldPoint and ViewRect
 * invert it, and WorldToRenderMatrix flips its y axis. OnEnable and OnDisable maintain the list
 * that main() searches.
 */
#include "engine/world/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/world/Screen.h"

namespace {
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// A matrix without a usable inverse, such as one from a screen of height 0, yields the identity
// instead of infinities.
Affine2D Invert(const Affine2D& m) {
    float det = m.a * m.d - m.b * m.c;
    if (det == 0 || !std::isfinite(det)) return Affine2D::Identity();
    float ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    return {ia, ib, ic, id, -(ia * m.tx + ic * m.ty), -(ib * m.tx + id * m.ty)};
}
} // namespace

Camera::~Camera() {
    // Leaves no dangling pointer in the list if the camera goes while still registered.
    if (registered_) OnDisable();
}

void Camera::OnEnable() {
    if (registered_) return;
    auto& list = Cameras();
    // Sorted by instance ID, so what main() picks does not depend on the order in which cameras
    // were enabled.
    auto at = std::upper_bound(list.begin(), list.end(), this, [](const Camera* a, const Camera* b) {
        return a->GetInstanceID() < b->GetInstanceID();
    });
    list.insert(at, this);
    registered_ = true;
}

void Camera::OnDisable() {
    if (!registered_) return;
    auto& list = Cameras();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    registered_ = false;
}

Camera* Camera::main() {
    const auto& list = Cameras();
    for (Camera* c : list)
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return list.empty() ? nullptr : list.front();
}

float Camera::aspect() const {
    return static_cast<float>(Screen::width()) / static_cast<float>(std::max(1, Screen::height()));
}

int Camera::pixelWidth() const {
    return Screen::width();
}

int Camera::pixelHeight() const {
    return Screen::height();
}

float Camera::pixelsPerUnit() const {
    float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
    return static_cast<float>(Screen::height()) / (2 * size);
}

// Height 720 and orthographicSize 5 give 72 pixels per unit; on a 1280 wide screen an unrotated
// camera at the origin maps world (1, 0) to (712, 360).
Affine2D Camera::WorldToScreenUp(float width, float height) const {
    float size = orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
    float ppu = height / (2 * size);
    float angle = transform().eulerAngles().z * Mathf::Deg2Rad;
    float cs = std::cos(angle), sn = std::sin(angle);
    Vector3 c = transform().position();
    // Into the camera's frame (rotate by minus its angle), then scale and centre on the screen.
    Affine2D m{ppu * cs, -ppu * sn, ppu * sn, ppu * cs, 0, 0};
    // The translation is solved last so that the camera's own position lands exactly on the screen
    // centre.
    m.tx = width / 2 - (m.a * c.x + m.c * c.y);
    m.ty = height / 2 - (m.b * c.x + m.d * c.y);
    return m;
}

Affine2D Camera::WorldToRenderMatrix(float width, float height) const {
    // The left matrix maps y to height - y: at height 720, y 700 becomes 20.
    return Affine2D{1, 0, 0, -1, 0, height} * WorldToScreenUp(width, height);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector2 p = WorldToScreenUp(float(Screen::width()), float(Screen::height())).Apply({world.x, world.y});
    return {p.x, p.y, world.z - transform().position().z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    Affine2D inv = Invert(WorldToScreenUp(float(Screen::width()), float(Screen::height())));
    Vector2 p = inv.Apply({screen.x, screen.y});
    return {p.x, p.y, transform().position().z + screen.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 s = WorldToScreenPoint(world);
    return {s.x / float(std::max(1, Screen::width())), s.y / float(std::max(1, Screen::height())), s.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    return ScreenToWorldPoint(
        {viewport.x * float(Screen::width()), viewport.y * float(Screen::height()), viewport.z});
}

Rect Camera::ViewRect() const {
    float w = float(Screen::width()), h = float(Screen::height());
    Affine2D inv = Invert(WorldToScreenUp(w, h));
    // Under rotation any corner may be the extreme one, so the box is taken over the four of them.
    Vector2 corners[4] = {inv.Apply({0, 0}), inv.Apply({w, 0}), inv.Apply({0, h}), inv.Apply({w, h})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (Vector2 p : corners)
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    return {x0, y0, x1 - x0, y1 - y0};
}
