#pragma once
#include <vector>

#include "engine/render/TextLayout.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

// Insets in canvas units.
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

// Base of the layout groups: arranges the active children (those not ignoring layout) inside the
// padded rectangle, anchoring each to the group's top-left. It is also a layout element whose
// sizes are those its children need.
class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutController {
  public:
    const ILayoutElement* asLayoutElement() const override { return this; }
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    float minWidth() const override { return Input(0).min; }
    float preferredWidth() const override { return Input(0).preferred; }
    float flexibleWidth() const override { return Input(0).flexible; }
    float minHeight() const override { return Input(1).min; }
    float preferredHeight() const override { return Input(1).preferred; }
    float flexibleHeight() const override { return Input(1).flexible; }

    void OnEnable() override;
    void OnDisable() override;

  protected:
    using AxisInput = LayoutSizes;
    // The laid-out children and their sizes along one axis, taken once per pass.
    struct ChildInput {
        RectTransform* rect;
        LayoutSizes sizes;
    };
    // Children's sizes along one axis -> the group's (filling `children`).
    virtual AxisInput Calculate(int axis, std::vector<ChildInput>& children) const = 0;
    const AxisInput& Input(int axis) const;
    const std::vector<ChildInput>& ChildInputs(int axis) const;

    std::vector<RectTransform*> Children() const;
    float AlignmentOnAxis(int axis) const;
    // Start of a block `required` long (without padding) aligned inside the rectangle.
    float StartOffset(int axis, float required) const;
    // Places a child `pos` from the top-left on one axis; a negative size keeps its own.
    static void SetChild(RectTransform& child, int axis, float pos, float size = -1);
    float RectSize(int axis) const;

  private:
    void Refresh(int axis) const;
    mutable AxisInput input_[2];
    mutable std::vector<ChildInput> children_[2];
    mutable std::uint64_t stamp_[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = false; // set children's widths (else only move them)
    bool childControlHeight = false;
    bool reverseArrangement = false;

    void SetLayoutHorizontal() override { SetChildren(0); }
    void SetLayoutVertical() override { SetChildren(1); }

  protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}
    AxisInput Calculate(int axis, std::vector<ChildInput>& children) const override;

  private:
    LayoutSizes SizesOf(const RectTransform& child, int axis) const;
    void SetChildren(int axis);
    bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

// Cells of one size, filled row by row (or column by column) from a corner.
class GridLayoutGroup : public LayoutGroup {
  public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void SetLayoutHorizontal() override { SetCells(0); }
    void SetLayoutVertical() override { SetCells(1); }

  protected:
    AxisInput Calculate(int axis, std::vector<ChildInput>& children) const override;

  private:
    void SetCells(int axis);
};

// Overrides the sizes an object offers to layout (values below 0 leave them to the others).
class LayoutElement : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
  public:
    const ILayoutElement* asLayoutElement() const override { return this; }
    bool ignoresLayout() const override { return ignore; }
    bool ignore = false;
    float minWidthValue = -1, minHeightValue = -1;
    float preferredWidthValue = -1, preferredHeightValue = -1;
    float flexibleWidthValue = -1, flexibleHeightValue = -1;
    int priority = 1;

    bool ignoreLayout() const override { return ignore; }
    float minWidth() const override { return minWidthValue; }
    float preferredWidth() const override { return preferredWidthValue; }
    float flexibleWidth() const override { return flexibleWidthValue; }
    float minHeight() const override { return minHeightValue; }
    float preferredHeight() const override { return preferredHeightValue; }
    float flexibleHeight() const override { return flexibleHeightValue; }
    int layoutPriority() const override { return priority; }
};

// Sizes its own rectangle to what its content asks for.
class ContentSizeFitter : public UIBehaviour, public ILayoutSelfController {
  public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Fit(int axis);
};

// Keeps its rectangle at an aspect ratio (width / height).
class AspectRatioFitter : public UIBehaviour, public ILayoutSelfController {
  public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1;

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    void OnEnable() override;
    void OnDisable() override;
};
