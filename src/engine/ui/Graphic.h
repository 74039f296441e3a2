#pragma once
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/ui/UIBehaviour.h"

class Canvas;
struct UIDrawContext;

// Something a canvas draws and raycasts hit. `color` is the graphic's own colour; selectables
// fade a separate tint (CrossFadeColor) that multiplies it, so game code can tween `color`
// while a button shows its pressed state.
class Graphic : public UIBehaviour {
  public:
    Color color = Color::white();
    // Whether pointers can hit it (an alpha of 0 still can).
    bool raycastTarget = true;

    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    Color tintColor() const;
    Color drawColor() const { return color * tintColor(); }

    // The root canvas drawing it, if any.
    Canvas* canvas() const;

    // `screenRect` is the element's rectangle in screen units under the renderer's transform.
    virtual void Draw(const UIDrawContext& ctx, const Rect& screenRect) = 0;
    // Whether a point inside the rectangle (same units) counts as a hit.
    virtual bool Raycast(const Rect& screenRect, Vector2 point) const;

  protected:
    Graphic() : UIBehaviour(kRoleGraphic) {}

  private:
    Color fadeFrom_ = Color::white(), fadeTo_ = Color::white();
    double fadeStart_ = 0;
    float fadeDuration_ = 0;
    bool fadeUnscaled_ = true;
};
