#pragma once
#include "engine/ui/Graphic.h"
#include "engine/world/ParticleSystem.h"

// A particle system that lives on the canvas: the world pass leaves it alone (a UIParticleGraphic
// on the same object draws it with the UI), and its sizes, speeds and positions are canvas units.
class UIParticleSystem : public ParticleSystem {
  public:
    Rect bounds() const override { return {}; }
};

// Draws the UIParticleSystem of its object in the UI pass, in the canvas order of its object, so
// that a coin burst flies over the panels to the counter.
class UIParticleGraphic : public Graphic {
  public:
    UIParticleGraphic() { raycastTarget = false; }
    void Draw(const UIDrawContext& ctx, const Rect& screenRect) override;
    bool Raycast(const Rect&, Vector2) const override { return false; }
};
