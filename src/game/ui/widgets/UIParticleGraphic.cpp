#include "game/ui/widgets/UIParticleGraphic.h"

#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/UISystem.h"

void UIParticleGraphic::Draw(const UIDrawContext& ctx, const Rect& screenRect) {
    auto* system = GetComponent<UIParticleSystem>();
    RectTransform* rt = rectTransform();
    if (!system || !rt || !ctx.textures || system->particleCount() == 0) return;
    // Particle positions are in this object's world frame; its pivot is where the rectangle's
    // pivot is drawn, and canvas units become screen units by ctx.scale (y turned down).
    Vector2 pivot{screenRect.x + rt->pivot.x * screenRect.width,
                  screenRect.y + (1 - rt->pivot.y) * screenRect.height};
    Vector3 own = transform().position();
    Affine2D view = Affine2D::Translate(pivot.x, pivot.y) * Affine2D::Scale(ctx.scale, -ctx.scale) *
                    Affine2D::Translate(-own.x, -own.y);
    WorldDrawContext world{ctx.renderer, *ctx.textures, view, {}, nullptr};
    ctx.renderer.PushColor(drawColor());
    system->Draw(world);
    ctx.renderer.PopColor();
}
