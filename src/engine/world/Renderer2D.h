#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"

class Renderer;
class Texture;
class TextureCache;

// What a world renderer draws with during the world pass.
struct WorldDrawContext {
    Renderer& renderer;
    TextureCache& textures;
    Affine2D view;                        // world (y up) to render pixels (y down)
    Rect viewRect;                        // the world rectangle in view
    std::shared_ptr<Texture> particleDot; // soft round dot for particles without a sprite
};

// Base of everything the world pass draws through the main camera. Sorted by sorting layer
// (see SortingLayer), then sortingOrder, then creation order; a SortingGroup above it makes
// its whole subtree sort as one unit. Subclasses overriding OnEnable / OnDisable call these.
class Renderer2D : public Component {
  public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    // Drawn in the last rendered frame (inside the camera's view).
    bool isVisible() const { return visible_; }
    // The world rectangle it covers (y up); empty when there is nothing to draw.
    virtual Rect bounds() const = 0;
    virtual void Draw(const WorldDrawContext& ctx) = 0;

    // Enabled renderers on active objects, in no particular order.
    static const std::vector<Renderer2D*>& activeRenderers();

    ~Renderer2D() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class WorldPass;
    bool visible_ = false;
    int registryIndex_ = -1;
};

// Orders the renderers below it as one unit at its own layer and order, as if they were one
// renderer; inside, they sort among themselves as usual.
class SortingGroup : public Component {
  public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    static int enabledCount();
    void OnEnable() override;
    void OnDisable() override;
    ~SortingGroup() override;

  private:
    bool counted_ = false;
};
