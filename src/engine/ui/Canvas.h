#pragma once
#include "engine/math/Vector.h"
#include "engine/ui/UIBehaviour.h"

// A screen-space overlay: the root of a UI tree. Its object's RectTransform covers the play area
// (the whole screen unless it is pillarboxed), in canvas units (output pixels divided by the
// scale factor, origin bottom-left, y up). Canvases draw
// by sortingOrder, then in hierarchy order; a canvas below another canvas is simply part of it.
class Canvas : public UIBehaviour {
  public:
    Canvas() : UIBehaviour(kRoleCanvas) {}

    int sortingOrder = 0;

    // True when no enabled canvas sits above this one.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // Canvas units to pixels: the CanvasScaler's on this object, else 1.
    float scaleFactor() const;
    // The canvas's size in canvas units (the play area's).
    Vector2 size() const;
    // Sizes the root rectangle to the current play area (the UI runtime does this every frame).
    void ApplyScreen();

    void OnEnable() override;
    void OnDisable() override;
};

// Scales a canvas with the play area. With ScaleWithScreenSize a design made for
// referenceResolution keeps its proportions: MatchWidthOrHeight blends (logarithmically) between
// fitting the width (0) and the height (1); Expand keeps the whole reference area on screen
// (the canvas grows in the longer direction); Shrink fills the screen with it.
class CanvasScaler : public Component {
  public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1080, 1920};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0;
    float constantScaleFactor = 1; // ConstantPixelSize

    float ScaleFor(Vector2 screenPixels) const;
    float scaleFactor() const;
};
