/*
 * Keeps the registered canvases, lays them out, draws them and finds the graphics under a pixel.
 * Render and RaycastAll both take the sorted roots from Canvases() and walk each tree depth first;
 * DrawWalker pushes its state on the renderer, while HitWalker passes it down as arguments. A
 * change to transforms, clipping or graphic order in one walker usually has to be made in the
 * other, or hits stop matching the picture. Layout comes before both, and layoutFrame_ spares a
 * raycast a second one in the same frame. A new engine generation clears the renderer pointers, so
 * Attach must run again before Render can draw.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shapes.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIGeometry.h"
#include "engine/world/Screen.h"

namespace {

// The UI components of one object, looked at once per walk.
struct Parts {
    // Fixed room for two, which avoids an allocation per object and walk; Gather ignores further
    // enabled graphics or groups.
    Graphic* graphics[2] = {nullptr, nullptr};
    int graphicCount = 0;
    CanvasGroup* groups[2] = {nullptr, nullptr};
    int groupCount = 0;
    bool clips = false;
    bool hideGraphic = false;
    Selectable* selectable = nullptr;
    ScrollRect* scroll = nullptr;
    // Set when a canvas on the object is switched off; the walkers then skip the whole subtree,
    // unless it is the root.
    bool disabledCanvas = false;
};

Parts Gather(const GameObject& obj) {
    Parts p;
    if (obj.componentMarks() == 0) return p; // nothing of the UI's here
    const Component* own = &obj.transform();
    for (const auto& c : obj.components()) {
        // Every object has a transform, and a failed cast is the slow kind.
        if (c.get() == own || c->marks() == 0) continue;
        auto* ub = dynamic_cast<UIBehaviour*>(c.get());
        if (!ub || ub->IsDestroying()) continue;
        std::uint8_t roles = ub->uiRoles();
        if (roles == 0) continue;
        bool on = ub->enabled();
        // Has to come before disabled components are skipped, since a disabled canvas is just what
        // it records.
        if (roles & kRoleCanvas) p.disabledCanvas = p.disabledCanvas || !on;
        if (!on) continue;
        // The static casts here rely on the role bits: a component may carry a bit only if it
        // really is of that class.
        if ((roles & kRoleGraphic) && p.graphicCount < 2)
            p.graphics[p.graphicCount++] = static_cast<Graphic*>(ub);
        if ((roles & kRoleGroup) && p.groupCount < 2)
            p.groups[p.groupCount++] = static_cast<CanvasGroup*>(ub);
        if (roles & kRoleClip) {
            p.clips = true;
            if (auto* m = dynamic_cast<Mask*>(ub); m && !m->showMaskGraphic) p.hideGraphic = true;
        }
        if (roles & kRoleSelectable) p.selectable = static_cast<Selectable*>(ub);
        if (roles & kRoleScroll) p.scroll = static_cast<ScrollRect*>(ub);
    }
    return p;
}

// The object a scroll rect clips, which need not be the scroll rect's own. The walkers keep it on
// `viewports` while they are below the scroll rect and start clipping when they reach it.
GameObject* ViewportOf(const Parts& p) {
    if (!p.scroll || !p.scroll->clipContent) return nullptr;
    RectTransform* v = p.scroll->viewRect();
    return v ? &v->gameObject() : nullptr;
}

bool Contains(const std::vector<GameObject*>& v, const GameObject* o) {
    return std::find(v.begin(), v.end(), o) != v.end();
}

// Draws one canvas, parents before children. On the way it notes where the focused object was,
// because the ring is drawn after the whole tree and must not be covered by later siblings.
struct DrawWalker {
    DrawWalker(UIDrawContext& c, GameObject* f) : ctx(c), focus(f) {}
    UIDrawContext& ctx;
    GameObject* focus;
    std::vector<GameObject*> viewports;
    bool focusFound = false;
    Affine2D focusTransform;
    Rect focusRect;
    std::optional<Rect> focusClip;

    // `parentCanvas`: the parent's canvas rectangle (none for the root).
    void Node(GameObject& obj, bool isRoot, const Rect* parentCanvas = nullptr) {
        if (!obj.activeSelf()) return;
        RectTransform* rt = obj.rectTransform();
        if (!rt) return;
        Parts p = Gather(obj);
        if (p.disabledCanvas && !isRoot) return;
        float alpha = 1;
        for (int i = 0; i < p.groupCount; ++i)
            alpha *= std::clamp(p.groups[i]->alpha, 0.0f, 1.0f);
        // Group alphas multiply, so 0.5 and 0.5 give 0.25. At 0 the subtree is skipped, and a
        // focused object inside it gets no ring.
        if (!(alpha > 0)) return;
        Renderer& r = ctx.renderer;
        const Rect canvasRect = parentCanvas ? rt->CanvasRectIn(*parentCanvas) : rt->CanvasRect();
        Rect px = UIGeometry::ToPixels(canvasRect, ctx.scale, ctx.screenHeight);
        float extra = p.selectable ? p.selectable->visualScale() : 1;
        Affine2D local = isRoot ? Affine2D::Identity() : UIGeometry::LocalTransform(*rt, px, extra);
        // Pushed only when they change something; the same flags steer the pops at the end, in
        // reverse order.
        bool pushT = !local.IsIdentity(), pushA = alpha < 1;
        if (pushT) r.PushTransform(local);
        if (pushA) r.PushAlpha(alpha);
        GameObject* viewport = ViewportOf(p);
        if (viewport) viewports.push_back(viewport);
        if (!p.hideGraphic)
            for (int i = 0; i < p.graphicCount; ++i)
                p.graphics[i]->Draw(ctx, px);
        // Taken after the object's own transform but before its own clip, so the ring, which lies
        // outside the rectangle, is cut only by clips from further up.
        if (&obj == focus) {
            focusFound = true;
            focusTransform = r.CurrentTransform();
            focusRect = px;
            focusClip = r.CurrentClip();
        }
        bool clip = p.clips || Contains(viewports, &obj);
        // Comes after the object's own graphics, so it cuts only the children. The clip is an
        // upright box: a 100 by 100 mask turned by 45 degrees clips to about 141 by 141.
        if (clip) r.PushClip(UIGeometry::Bounds(r.CurrentTransform(), px));
        for (Transform* child : rt->children())
            Node(child->gameObject(), false, &canvasRect);
        if (clip) r.PopClip();
        if (viewport) viewports.pop_back();
        if (pushA) r.PopColor();
        if (pushT) r.PopTransform();
    }

    void DrawFocusRing(const Color& color) {
        if (!focusFound) return;
        Renderer& r = ctx.renderer;
        // The walk has popped its own state by now, so the noted transform and clip are put back
        // for the ring.
        r.PushTransform(focusTransform);
        if (focusClip) r.PushClip(*focusClip);
        // Sizes follow the canvas scale, but the line never gets thinner than 2 pixels: at scale
        // 0.25, 6 units would be 1.5, so 2 is used.
        float grow = 8 * ctx.scale, thickness = std::max(2.0f, 6 * ctx.scale);
        Rect ring{focusRect.x - grow, focusRect.y - grow, focusRect.width + 2 * grow,
                  focusRect.height + 2 * grow};
        // Half the shorter side is the limit, so small rings end as pills. At scale 1 a target 20
        // tall and 100 wide gives a ring 36 tall and a radius of 18, not 28.
        float radius = std::min({ring.height / 2, ring.width / 2, 28 * ctx.scale});
        Shapes::StrokeRoundedRect(r, ring, radius, thickness, color);
        if (focusClip) r.PopClip();
        r.PopTransform();
    }
};

// Collects the raycast targets of one canvas under `pixel`. `depth` and `out` are references
// shared by the walkers of all canvases, so numbering runs on from one canvas to the next.
struct HitWalker {
    Vector2 pixel, screen;
    float scale, screenHeight;
    int sortingOrder = 0;
    int& depth;
    std::vector<RaycastResult>& out;
    std::vector<GameObject*> viewports;

    // `parentCanvas`: the parent's canvas rectangle (none for the root).
    void Node(GameObject& obj, bool isRoot, const Affine2D& parent, std::optional<Rect> clip, bool blocks,
              const Rect* parentCanvas = nullptr) {
        if (!obj.activeSelf()) return;
        RectTransform* rt = obj.rectTransform();
        if (!rt) return;
        Parts p = Gather(obj);
        if (p.disabledCanvas && !isRoot) return;
        // A group can only take blocking away from what its parents allow, unless it ignores them;
        // then its own flag alone counts. Alpha plays no part here.
        for (int i = 0; i < p.groupCount; ++i)
            blocks = p.groups[i]->ignoreParentGroups ? p.groups[i]->blocksRaycasts
                                                     : blocks && p.groups[i]->blocksRaycasts;
        const Rect canvasRect = parentCanvas ? rt->CanvasRectIn(*parentCanvas) : rt->CanvasRect();
        Rect px = UIGeometry::ToPixels(canvasRect, scale, screenHeight);
        // visualScale is left out, so the area that reacts stays the same when a selectable is
        // drawn larger or smaller.
        Affine2D m = isRoot ? parent : parent * UIGeometry::LocalTransform(*rt, px);
        Vector2 local = UIGeometry::Inverse(m).Apply(pixel);
        GameObject* viewport = ViewportOf(p);
        if (viewport) viewports.push_back(viewport);
        // Clip boxes are in screen pixels, so they are tested with the raw pixel; the element's
        // own rectangle needs `local`.
        bool inClip = !clip || UIGeometry::Contains(*clip, pixel);
        for (int i = 0; i < p.graphicCount; ++i) {
            Graphic* g = p.graphics[i];
            // Counted before the tests, so the number reflects the place in the walk and not how
            // many graphics were hit.
            ++depth;
            if (!g->raycastTarget || !blocks || !inClip) continue;
            if (UIGeometry::Contains(px, local) && g->Raycast(px, local)) {
                RaycastResult hit;
                hit.gameObject = &obj;
                hit.screenPosition = screen;
                hit.sortingOrder = sortingOrder;
                hit.depth = depth;
                out.push_back(hit);
            }
        }
        if (p.clips || Contains(viewports, &obj)) {
            Rect b = UIGeometry::Bounds(m, px);
            // `clip` is this call's own copy, so narrowing it reaches the children but not the
            // siblings.
            clip = clip ? UIGeometry::Intersect(*clip, b) : b;
        }
        for (Transform* child : rt->children())
            Node(child->gameObject(), false, m, clip, blocks, &canvasRect);
        if (viewport) viewports.pop_back();
    }
};

// Position of a canvas as scene index, root index, then sibling indices downwards. {0, 2, 1} is
// the second child of the third root in the first scene. Compared as vectors, a parent sorts
// before its descendants because its key is a prefix of theirs.
std::vector<int> HierarchyKey(Canvas& c) {
    std::vector<int> path;
    const Transform* t = &c.transform();
    while (t->parent()) {
        path.push_back(t->GetSiblingIndex());
        t = t->parent();
    }
    const GameObject& root = t->gameObject();
    Scene* scene = root.scene();
    // A scene that is not in the list gets an index past the last one, so its canvases sort after
    // the others.
    int sceneIndex = SceneManager::sceneCount();
    for (int i = 0; i < SceneManager::sceneCount(); ++i)
        if (SceneManager::GetSceneAt(i) == scene) sceneIndex = i;
    int rootIndex = 0;
    if (scene) {
        auto roots = scene->GetRootGameObjects();
        rootIndex = static_cast<int>(std::find(roots.begin(), roots.end(), &root) - roots.begin());
    }
    path.push_back(rootIndex);
    path.push_back(sceneIndex);
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace

UISystem& UISystem::Current() {
    static UISystem system;
    system.ResetIfNewEngine();
    return system;
}

// Runs on each Current() call and does nothing while the generation is unchanged; with no engine
// it counts as 0. focusColor and ownFonts_ are kept across engines.
void UISystem::ResetIfNewEngine() {
    std::uint64_t g = Engine::Current() ? Engine::Current()->generation() : 0;
    if (g == generation_) return;
    generation_ = g;
    renderer_ = nullptr;
    textures_ = nullptr;
    fonts_ = nullptr;
    text_ = nullptr;
    screenOverride_ = {};
    canvases_.clear();
    layoutFrame_ = -1;
}

void UISystem::Attach(Renderer& renderer, TextureCache& textures, FontLibrary& fonts, TextRenderer& text) {
    renderer_ = &renderer;
    textures_ = &textures;
    fonts_ = &fonts;
    text_ = &text;
}

void UISystem::Detach() {
    renderer_ = nullptr;
    textures_ = nullptr;
    fonts_ = nullptr;
    text_ = nullptr;
}

FontLibrary& UISystem::fonts() {
    if (fonts_) return *fonts_;
    // Made on first need and kept after a renderer is attached, so references handed out earlier
    // stay valid.
    if (!ownFonts_) ownFonts_ = std::make_unique<FontLibrary>();
    return *ownFonts_;
}

// A renderer without a usable size falls through to the next source, and an override counts only
// if both sides are positive. The engine's size is raised to at least 1, so the result is never
// zero and can be divided by.
Vector2 UISystem::screenSize() const {
    if (renderer_ && renderer_->OutputWidth() > 0 && renderer_->OutputHeight() > 0)
        return renderer_->OutputSize();
    if (screenOverride_.x > 0 && screenOverride_.y > 0) return screenOverride_;
    if (auto* e = Engine::Current())
        return {static_cast<float>(std::max(1, e->options().width)),
                static_cast<float>(std::max(1, e->options().height))};
    return {540, 960};
}

Rect UISystem::playArea() const {
    Vector2 s = screenSize();
    return Screen::PlayAreaIn(s.x, s.y);
}

float UISystem::pixelRatio() const {
    float r = renderer_ ? renderer_->PixelRatio() : 1.0f;
    return r > 0 ? r : 1.0f;
}

void UISystem::Register(Canvas* canvas) {
    // A canvas may register more than once; a second entry would draw it twice and double its
    // hits.
    for (auto& c : canvases_)
        if (c.get() == canvas) return;
    canvases_.emplace_back(canvas);
}

void UISystem::Unregister(Canvas* canvas) {
    std::erase_if(canvases_, [canvas](const Ref<Canvas>& c) { return !c || c.get() == canvas; });
}

std::vector<Canvas*> UISystem::Canvases() {
    // Dead references go first, so the loop below can use each pointer without a null check.
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    struct Entry {
        Canvas* canvas;
        std::vector<int> key;
    };
    std::vector<Entry> roots;
    for (auto& ref : canvases_) {
        Canvas* c = ref.get();
        // Nested canvases are left out because the walkers reach them through their root.
        if (c->isActiveAndEnabled() && c->rectTransform() && c->isRootCanvas())
            roots.push_back({c, HierarchyKey(*c)});
    }
    // Keys are built once per canvas beforehand, not in each comparison. Sorting order decides
    // first: a canvas with order 1 comes after all those with order 0, wherever it sits in the
    // hierarchy.
    std::stable_sort(roots.begin(), roots.end(), [](const Entry& a, const Entry& b) {
        if (a.canvas->sortingOrder != b.canvas->sortingOrder)
            return a.canvas->sortingOrder < b.canvas->sortingOrder;
        return a.key < b.key;
    });
    std::vector<Canvas*> out;
    for (auto& e : roots)
        out.push_back(e.canvas);
    return out;
}

void UISystem::UpdateLayout() {
    // Roots get their screen size before the rebuild, since the layout below them is worked out
    // from it.
    for (Canvas* c : Canvases())
        c->ApplyScreen();
    LayoutUtility::RebuildAll();
    layoutFrame_ = Time::frameCount();
}

void UISystem::Render(Renderer& renderer) {
    if (!textures_ || !text_) {
        // Static, so the error is logged once and not on every frame.
        static bool warned = false;
        if (!warned) Log::Error("UI: Render needs UISystem::Attach (textures and fonts)");
        warned = true;
        return;
    }
    UpdateLayout();
    EventSystem* es = EventSystem::Current();
    // Stays null unless focus is being shown, and then no ring is drawn.
    GameObject* focus = es && es->showingFocus() ? es->currentSelectedGameObject() : nullptr;
    float height = static_cast<float>(renderer.OutputHeight());
    // Nothing of the UI spills onto the side bars (confetti, full-screen dimmers).
    Rect play = Screen::PlayAreaIn(static_cast<float>(renderer.OutputWidth()), height);
    bool clip = play.width < static_cast<float>(renderer.OutputWidth());
    if (clip) renderer.PushClip(play);
    for (Canvas* canvas : Canvases()) {
        UIDrawContext ctx{renderer, textures_, text_, &fonts(), canvas->scaleFactor(), height};
        DrawWalker walker(ctx, focus);
        try {
            walker.Node(canvas->gameObject(), true);
            walker.DrawFocusRing(focusColor);
        } catch (const std::exception& e) {
            Log::Exception("UI: drawing canvas \"" + canvas->gameObject().name() + "\" failed: " + e.what());
        }
    }
    if (clip) renderer.PopClip();
}

std::vector<RaycastResult> UISystem::RaycastAll(Vector2 pixel) {
    // Pointer events arrive at the start of a frame, after the last frame's layout; a burst of
    // mouse moves needs it once.
    if (layoutFrame_ != Time::frameCount()) UpdateLayout();
    std::vector<RaycastResult> out;
    if (!UIGeometry::Contains(playArea(), pixel)) return out; // a side bar
    int depth = 0;
    float height = screenSize().y;
    for (Canvas* canvas : Canvases()) {
        HitWalker walker{
            pixel, PixelToScreen(pixel), canvas->scaleFactor(), height, canvas->sortingOrder, depth, out, {}};
        walker.Node(canvas->gameObject(), true, Affine2D::Identity(), std::nullopt, true);
    }
    // Depth grows in drawing order across all canvases, so sorting by it alone puts the topmost
    // first: hits at depths 3 and 7 come back as 7, 3.
    std::stable_sort(out.begin(), out.end(),
                     [](const RaycastResult& a, const RaycastResult& b) { return a.depth > b.depth; });
    return out;
}
