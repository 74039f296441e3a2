/*
 * Draw finds the main camera, builds the view matrix into the play area, has Collect gather and
 * sort the active renderers, then culls and draws them back to front. Collect gives each renderer
 * a run of keys in the shared keys_ array, and the items refer to it by index, since the array may
 * move as it grows. Draw also sets visible_ on the collected renderers and counts those drawn
 * without an exception. ShadeSideBars is a separate step that doesn't use this state.
 */
#include "engine/world/WorldPass.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/world/Camera.h"
#include "engine/world/Renderer2D.h"
#include "engine/world/Screen.h"
#include "engine/world/SortingLayer.h"
#include "engine/world/WorldAssets.h"

namespace {
// Inverts the view's 2x2 part, then its translation, and maps the output rectangle back to the
// world. A view that can't be inverted gives an empty rectangle.
Rect VisibleWorld(const Affine2D& view, float w, float h) {
    float det = view.a * view.d - view.b * view.c;
    if (det == 0 || !std::isfinite(det)) return {};
    Affine2D inv{view.d / det, -view.b / det, -view.c / det, view.a / det, 0, 0};
    inv.tx = -(inv.a * view.tx + inv.c * view.ty);
    inv.ty = -(inv.b * view.tx + inv.d * view.ty);
    return WorldAssets::MapBounds(inv, {0, 0, w, h});
}
} // namespace

void WorldPass::Collect() {
    items_.clear();
    keys_.clear();
    bool groups = SortingGroup::enabledCount() > 0;
    std::vector<Key> chain;
    for (Renderer2D* r : Renderer2D::activeRenderers()) {
        if (r->IsDestroying()) continue;
        Item item{r, static_cast<int>(keys_.size()), 0};
        if (groups) {
            chain.clear();
            for (Transform* t = &r->transform(); t; t = t->parent()) {
                auto* g = t->gameObject().GetComponent<SortingGroup>();
                if (g && g->isActiveAndEnabled())
                    chain.push_back({SortingLayer::GetLayerValueFromName(g->sortingLayerName),
                                     g->sortingOrder, g->GetInstanceID()});
            }
            // The chain was gathered from the renderer upwards, so it goes in reversed to put the
            // outermost group first.
            keys_.insert(keys_.end(), chain.rbegin(), chain.rend());
        }
        keys_.push_back(
            {SortingLayer::GetLayerValueFromName(r->sortingLayerName), r->sortingOrder, r->GetInstanceID()});
        item.count = static_cast<int>(keys_.size()) - item.first;
        items_.push_back(item);
    }
    auto less = [this](const Item& a, const Item& b) {
        // Keys decide from the outermost level inwards: a renderer in a group with layer 1, order
        // 0 sorts before an ungrouped one with layer 1, order 5, even if its own layer is 3.
        return std::lexicographical_compare(keys_.begin() + a.first, keys_.begin() + a.first + a.count,
                                            keys_.begin() + b.first, keys_.begin() + b.first + b.count);
    };
    std::sort(items_.begin(), items_.end(), less);
}

void WorldPass::Draw(Renderer& renderer, TextureCache& textures,
                     const std::shared_ptr<Texture>& particleDot) {
    drawn_ = 0;
    Camera* camera = Camera::main();
    if (!camera) {
        for (Renderer2D* r : Renderer2D::activeRenderers())
            r->visible_ = false;
        return;
    }
    float w = static_cast<float>(renderer.OutputWidth()), h = static_cast<float>(renderer.OutputHeight());
    Rect play = Screen::PlayAreaIn(w, h);
    bool pillarboxed = play.width < w;
    Affine2D view =
        Affine2D::Translate(play.x, play.y) * camera->WorldToRenderMatrix(play.width, play.height);
    WorldDrawContext ctx{renderer, textures, view, {}, particleDot};
    // The view already includes the shift to the play area's corner; the opposite shift undoes it,
    // so the play rectangle can start at (0, 0).
    ctx.viewRect = VisibleWorld(Affine2D::Translate(-play.x, -play.y) * ctx.view, play.width, play.height);
    Collect();
    // Scenes lay things out beyond their view (the next map, pooled objects): the side bars
    // show none of it.
    if (pillarboxed) renderer.PushClip(play);
    for (const Item& item : items_) {
        Renderer2D& r = *item.renderer;
        int layer = r.gameObject().layer;
        // A layer outside 0..31 has no mask bit, and shifting by it would be undefined, so it
        // counts as inside the mask.
        bool inMask = layer < 0 || layer > 31 || (camera->cullingMask & (1u << layer)) != 0;
        Rect b = inMask ? r.bounds() : Rect{};
        // A box empty on both axes is skipped, while one with extent on a single axis can still
        // draw.
        r.visible_ = inMask && (b.width > 0 || b.height > 0) && WorldAssets::Overlaps(b, ctx.viewRect);
        if (!r.visible_) continue;
        try {
            r.Draw(ctx);
            ++drawn_;
        } catch (const std::exception& e) {
            Log::Exception("Exception in Draw of \"" + r.gameObject().name() + "\": " + e.what());
        }
    }
    if (pillarboxed) renderer.PopClip();
}

void WorldPass::ShadeSideBars(Renderer& renderer) {
    float w = static_cast<float>(renderer.OutputWidth()), h = static_cast<float>(renderer.OutputHeight());
    Rect play = Screen::PlayAreaIn(w, h);
    if (!(play.width < w)) return;
    const Color dim{0, 0, 0, 0.5f};
    float right = play.x + play.width;
    renderer.FillRect({0, 0, play.x, h}, dim);
    renderer.FillRect({right, 0, w - right, h}, dim);
    // The column casts a shadow on the bars, so its edge reads as a designed frame.
    float shadow = std::min(play.x, std::max(8.0f, h * 0.025f));
    Color dark{0, 0, 0, 0.35f}, clear{0, 0, 0, 0};
    auto at = [](float x, float y, Color c) { return Vertex{{x, y}, c, {}}; };
    Vertex v[8] = {at(play.x - shadow, 0, clear), at(play.x, 0, dark), at(play.x, h, dark),
                   at(play.x - shadow, h, clear), at(right, 0, dark),  at(right + shadow, 0, clear),
                   at(right + shadow, h, clear),  at(right, h, dark)};
    const int indices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    renderer.DrawGeometry(nullptr, v, indices);
}
