#pragma once
#include <string>
#include <unordered_map>

#include "engine/math/Color.h"
#include "engine/scene/Ref.h"
#include "engine/world/Renderer2D.h"
#include "engine/world/WorldAssets.h"

class SkeletonAnimation;

// Draws the SkeletonAnimation on its object: each attachment a textured quad mapped by its
// world matrix, the SVG rasterised at the size it is drawn at.
class SkeletonRenderer : public Renderer2D {
  public:
    Color color = Color::white(); // multiplies the skeleton's own tint

    SkeletonAnimation* skeleton() const;
    Rect bounds() const override;
    void Draw(const WorldDrawContext& ctx) override;

  private:
    mutable Ref<SkeletonAnimation> skeleton_;
    std::unordered_map<std::string, ImageRef> images_;
};
