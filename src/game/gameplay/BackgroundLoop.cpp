/*
 * Computes the texture offset from total game time instead of adding to it each frame, so the
 * scroll speed does not depend on the frame rate. Disabling puts back the offset found in Awake.
 */
#include "game/gameplay/BackgroundLoop.h"

#include "engine/time/Time.h"
#include "engine/world/TiledRenderer.h"

void BackgroundLoop::Awake() {
    renderer_ = GetComponent<TiledRenderer>();
    if (renderer_) originalOffset_ = offset = renderer_->mainTextureOffset;
}

void BackgroundLoop::Update() {
    if (!renderer_ || (scrollXSpeed <= 0 && scrollYSpeed <= 0)) return;
    const float t = static_cast<float>(Time::time());
    Vector2 next{t * scrollXSpeed, t * scrollYSpeed};
    const float dx = next.x - offset.x, dy = next.y - offset.y;
    // Skips the write while the offset is within 0.00001 of the last one.
    if (dx * dx + dy * dy <= 1e-10f) return;
    offset = next;
    renderer_->mainTextureOffset = next;
}

void BackgroundLoop::OnDisable() {
    if (renderer_) renderer_->mainTextureOffset = originalOffset_;
}
