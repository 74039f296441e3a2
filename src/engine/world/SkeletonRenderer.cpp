#include "engine/world/SkeletonRenderer.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {
Affine2D ToAffine(const Matrix2x3& m) {
    return {m.a, m.b, m.c, m.d, m.tx, m.ty};
}
} // namespace

SkeletonAnimation* SkeletonRenderer::skeleton() const {
    if (!skeleton_) skeleton_ = GetComponent<SkeletonAnimation>();
    return skeleton_.get();
}

Rect SkeletonRenderer::bounds() const {
    SkeletonAnimation* anim = skeleton();
    if (!anim || anim->DrawItems().empty()) return {};
    bool first = true;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const SkeletonDrawItem& item : anim->DrawItems()) {
        Rect b = WorldAssets::MapBounds(ToAffine(item.matrix), {0, 0, item.width, item.height});
        if (first) {
            x0 = b.x, y0 = b.y, x1 = b.xMax(), y1 = b.yMax();
            first = false;
        }
        x0 = std::min(x0, b.x), y0 = std::min(y0, b.y), x1 = std::max(x1, b.xMax()),
        y1 = std::max(y1, b.yMax());
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void SkeletonRenderer::Draw(const WorldDrawContext& ctx) {
    SkeletonAnimation* anim = skeleton();
    if (!anim || color.a <= 0) return;
    Renderer& r = ctx.renderer;
    for (const SkeletonDrawItem& item : anim->DrawItems()) {
        if (item.width <= 0 || item.height <= 0 || item.image.empty()) continue;
        Color c = item.color * color;
        if (c.a <= 0) continue;
        r.PushTransform(ctx.view * ToAffine(item.matrix));
        auto texture =
            ctx.textures.GetForSize(images_[item.image].Resolve(item.image), {item.width, item.height});
        // As a textured rectangle, not as triangles: turned and scaled parts then take the
        // renderer's sprite paths (our blitter in software), several times cheaper than SDL's
        // textured triangles; a sheared one still goes to triangles there.
        if (texture) r.DrawTexture(*texture, {0, 0, item.width, item.height}, {}, c);
        r.PopTransform();
    }
}
