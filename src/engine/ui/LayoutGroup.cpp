/*
 * Measures children and then places them, one axis at a time, with axis 0 horizontal and 1
 * vertical. Calculate gathers minimum, preferred and flexible sizes, cached for one layout pass;
 * SetChildren and SetCells then divide the group's actual rectangle and write each child's
 * anchors, size and position through SetChild. The horizontal pass has to come first, since
 * heights may depend on widths already set. The fitters work the other way round and resize their
 * own rectangle.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
float& At(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float Get(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
// Clamp that tolerates lo > hi (lo wins), as layout maths expects.
float ClampSoft(float v, float lo, float hi) {
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}
} // namespace

// ---- LayoutGroup

void LayoutGroup::OnEnable() {
    LayoutUtility::RegisterController(this);
}

void LayoutGroup::OnDisable() {
    LayoutUtility::UnregisterController(this);
}

void LayoutGroup::Refresh(int axis) const {
    std::uint64_t now = LayoutUtility::PassStamp();
    if (stamp_[axis] == now) return;
    // Stamped before calculating, so a query that comes back to this group meanwhile returns at
    // once instead of recursing.
    stamp_[axis] = now;
    children_[axis].clear();
    input_[axis] = Calculate(axis, children_[axis]);
}

const LayoutGroup::AxisInput& LayoutGroup::Input(int axis) const {
    Refresh(axis);
    return input_[axis];
}

const std::vector<LayoutGroup::ChildInput>& LayoutGroup::ChildInputs(int axis) const {
    Refresh(axis);
    return children_[axis];
}

std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform().children()) {
        auto* r = t->isRect() ? static_cast<RectTransform*>(t) : nullptr;
        // Hierarchy order is the layout order. Inactive children and those opting out take neither
        // room nor spacing.
        if (r && r->gameObject().activeSelf() && !LayoutUtility::IgnoresLayout(*r)) out.push_back(r);
    }
    return out;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    // The alignment value counts row by row, three to a row: 5 gives 5 % 3 = 2, so 1.0 across, and
    // 5 / 3 = 1, so 0.5 down.
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::RectSize(int axis) const {
    return rectTransform() ? Get(rectTransform()->rect().size(), axis) : 0;
}

float LayoutGroup::StartOffset(int axis, float required) const {
    float requiredSpace = required + (axis == 0 ? padding.horizontal() : padding.vertical());
    // In a 200 wide rectangle with padding 10 on both sides, content of 100 leaves 80, and
    // centring starts it at 10 + 40 = 50. Content that is too big makes the surplus negative, so
    // centred content of 220 starts at -10 and spills over equally on both sides.
    float surplus = RectSize(axis) - requiredSpace;
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChild(RectTransform& child, int axis, float pos, float size) {
    // Pins the child to the parent's top-left corner, since positions are measured from there;
    // vertical anchors count upwards, so the top is 1.
    float anchor = axis == 0 ? 0.0f : 1.0f;
    Vector2 sd = child.sizeDelta();
    if (Get(child.anchorMin, axis) != anchor || Get(child.anchorMax, axis) != anchor) {
        // Keep the child's current size when its anchors collapse onto the corner.
        At(sd, axis) = Get(child.rect().size(), axis);
        At(child.anchorMin, axis) = anchor;
        At(child.anchorMax, axis) = anchor;
    }
    // A negative size means the child keeps the size it has.
    if (size >= 0) At(sd, axis) = size;
    // Values are written only when they differ, so a settled layout changes nothing.
    if (sd != child.sizeDelta()) child.sizeDelta(sd);
    float s = Get(sd, axis);
    Vector2 ap = child.anchoredPosition();
    // Turns a distance from the corner into a pivot position. With pos 10, size 40 and a centred
    // pivot, x becomes 30 and y becomes -30, because y points up.
    At(ap, axis) = axis == 0 ? pos + s * child.pivot.x : -pos - s * (1 - child.pivot.y);
    if (ap != child.anchoredPosition()) child.anchoredPosition(ap);
}

// ---- Horizontal and vertical

LayoutSizes HorizontalOrVerticalLayoutGroup::SizesOf(const RectTransform& child, int axis) const {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    LayoutSizes s{};
    if (!control) {
        // A child whose size is not controlled reports its current size as both minimum and
        // preferred, so the group reserves exactly that much for it.
        s.min = s.preferred = Get(child.rect().size(), axis);
        s.flexible = 0;
    } else {
        s = LayoutUtility::GetSizes(child, axis);
    }
    // Forced expansion gives every child a weight of at least 1, so those without a flexible size
    // share the spare room too.
    if (expand) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

LayoutGroup::AxisInput HorizontalOrVerticalLayoutGroup::Calculate(int axis,
                                                                  std::vector<ChildInput>& children) const {
    float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();
    AxisInput in{combinedPadding, combinedPadding, 0};
    // True on the cross axis, such as the width of a vertical group. There the largest child
    // decides; along the main axis the children add up.
    bool alongOther = vertical_ != (axis == 1);
    auto kids = Children();
    for (RectTransform* child : kids) {
        LayoutSizes s = SizesOf(*child, axis);
        children.push_back({child, s});
        if (alongOther) {
            in.min = std::max(s.min + combinedPadding, in.min);
            in.preferred = std::max(s.preferred + combinedPadding, in.preferred);
            in.flexible = std::max(s.flexible, in.flexible);
        } else {
            in.min += s.min + spacing;
            in.preferred += s.preferred + spacing;
            in.flexible += s.flexible;
        }
    }
    // Each child added one spacing, but only the gaps between them count: three children of 50
    // with spacing 10 and padding 20 give 20 + 180 - 10 = 190.
    if (!alongOther && !kids.empty()) in.min -= spacing, in.preferred -= spacing;
    in.preferred = std::max(in.min, in.preferred);
    return in;
}

void HorizontalOrVerticalLayoutGroup::SetChildren(int axis) {
    float size = RectSize(axis);
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    float align = AlignmentOnAxis(axis);
    float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();
    bool alongOther = vertical_ != (axis == 1);
    // Works on a copy, so reversing it leaves the cached order intact for later queries in this
    // pass.
    std::vector<ChildInput> kids = ChildInputs(axis);
    if (reverseArrangement) std::reverse(kids.begin(), kids.end());
    if (alongOther) {
        float inner = size - combinedPadding;
        for (auto& [child, s] : kids) {
            // On the cross axis a child fills the inner space within its own limits: with 180
            // inside and a preferred size of 100 it gets 100, or 180 if it is flexible. The
            // minimum wins even when it does not fit.
            float required = ClampSoft(inner, s.min, s.flexible > 0 ? size : s.preferred);
            float start = StartOffset(axis, required);
            if (control) {
                SetChild(*child, axis, start, required);
            } else {
                // The child keeps its size and is aligned inside its cell: 60 in a cell of 100,
                // centred, shifts by 20.
                float offsetInCell = (required - Get(child->rect().size(), axis)) * align;
                SetChild(*child, axis, start + offsetInCell);
            }
        }
        return;
    }
    const AxisInput& in = Input(axis);
    float pos = axis == 0 ? padding.left : padding.top;
    float flexMultiplier = 0;
    float surplus = size - in.preferred;
    if (surplus > 0) {
        // If no child is flexible, the whole block is aligned in the spare room; padding is taken
        // off because StartOffset adds it again. Otherwise the surplus is shared by weight: 90
        // over weights 1 and 2 adds 30 and 60.
        if (in.flexible == 0)
            pos = StartOffset(axis, in.preferred - combinedPadding);
        else if (in.flexible > 0)
            flexMultiplier = surplus / in.flexible;
    }
    float minMaxLerp = 0;
    // Short of the preferred total, all children shrink by the same fraction towards their
    // minimum. A size of 150 between 100 and 200 gives 0.5, so a child with 20 and 60 gets 40.
    // Below the minimum total they stay at their minimum and overflow. The test avoids dividing by
    // zero.
    if (in.min != in.preferred)
        minMaxLerp = std::clamp((size - in.min) / (in.preferred - in.min), 0.0f, 1.0f);
    for (auto& [child, s] : kids) {
        float childSize = s.min + (s.preferred - s.min) * minMaxLerp + s.flexible * flexMultiplier;
        if (control) {
            SetChild(*child, axis, pos, childSize);
        } else {
            float offsetInCell = (childSize - Get(child->rect().size(), axis)) * align;
            SetChild(*child, axis, pos + offsetInCell);
        }
        // Advances by the cell, not by the child's own size, so uncontrolled children keep their
        // slots.
        pos += childSize + spacing;
    }
}

// ---- Grid

LayoutGroup::AxisInput GridLayoutGroup::Calculate(int axis, std::vector<ChildInput>&) const {
    // Cells share one size, so only the number of children matters and the child list stays empty.
    int count = static_cast<int>(Children().size());
    int fixed = std::max(1, constraintCount);
    AxisInput in;
    in.flexible = -1;
    if (axis == 0) {
        int minColumns = 1, prefColumns = 1;
        if (constraint == Constraint::FixedColumnCount) {
            minColumns = prefColumns = fixed;
        } else if (constraint == Constraint::FixedRowCount) {
            // Rounds up: 7 children in 3 rows need 3 columns.
            minColumns = prefColumns = (count + fixed - 1) / fixed;
        } else {
            // Prefers a roughly square grid, 4 columns for 10 children, while the minimum stays at
            // one column.
            prefColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        }
        in.min = padding.horizontal() + (cellSize.x + spacing.x) * minColumns - spacing.x;
        in.preferred = padding.horizontal() + (cellSize.x + spacing.x) * prefColumns - spacing.x;
        return in;
    }
    int minRows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        minRows = (count + fixed - 1) / fixed;
    } else if (constraint == Constraint::FixedRowCount) {
        minRows = fixed;
    } else {
        // Uses the width the horizontal pass has already set; the row count would be out of date
        // in any other order.
        float width = RectSize(0);
        // The last column needs no gap after it, so one spacing is added to the space: 320 wide
        // with cells of 100 and gaps of 10 gives 330 / 110 = 3. The small extra keeps rounding
        // errors from losing a column that just fits.
        int perRow =
            cellSize.x + spacing.x > 0
                ? std::max(1,
                           static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                                       (cellSize.x + spacing.x))))
                : 1;
        minRows = (count + perRow - 1) / perRow;
    }
    in.min = in.preferred = padding.vertical() + (cellSize.y + spacing.y) * minRows - spacing.y;
    return in;
}

void GridLayoutGroup::SetCells(int axis) {
    auto kids = Children();
    int count = static_cast<int>(kids.size());
    if (axis == 0) {
        // Sizes now; positions in the vertical pass, once the rectangle's height is known.
        for (RectTransform* child : kids) {
            SetChild(*child, 0, 0, cellSize.x);
            SetChild(*child, 1, 0, cellSize.y);
        }
        return;
    }
    if (count == 0) return;
    float width = RectSize(0), height = RectSize(1);
    int fixed = std::max(1, constraintCount);
    int cellsX = 1, cellsY = 1;
    auto fit = [](float space, float cell, float gap) {
        return cell + gap <= 0
                   ? INT_MAX
                   : std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / (cell + gap))));
    };
    if (constraint == Constraint::FixedColumnCount) {
        cellsX = fixed;
        if (count > cellsX) cellsY = (count + cellsX - 1) / cellsX;
    } else if (constraint == Constraint::FixedRowCount) {
        cellsY = fixed;
        if (count > cellsY) cellsX = (count + cellsY - 1) / cellsY;
    } else {
        cellsX = fit(width - padding.horizontal(), cellSize.x, spacing.x);
        cellsY = fit(height - padding.vertical(), cellSize.y, spacing.y);
    }
    // The low bit of the corner selects right over left and the next bit bottom over top.
    int cornerX = static_cast<int>(startCorner) % 2, cornerY = static_cast<int>(startCorner) / 2;
    int perMain, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        perMain = cellsX;
        // Counts only the cells in use, so alignment centres what is visible: room for 5 columns
        // but 3 children gives 3.
        actualX = std::clamp(cellsX, 1, count);
        actualY = std::clamp(cellsY, 1, (count + perMain - 1) / perMain);
    } else {
        perMain = cellsY;
        actualY = std::clamp(cellsY, 1, count);
        actualX = std::clamp(cellsX, 1, (count + perMain - 1) / perMain);
    }
    Vector2 required{actualX * cellSize.x + (actualX - 1) * spacing.x,
                     actualY * cellSize.y + (actualY - 1) * spacing.y};
    Vector2 start{StartOffset(0, required.x), StartOffset(1, required.y)};
    for (int i = 0; i < count; ++i) {
        // With 3 cells per line, child 5 goes to column 2, row 1 when filling horizontally, and to
        // column 1, row 2 when filling vertically.
        int px = startAxis == Axis::Horizontal ? i % perMain : i / perMain;
        int py = startAxis == Axis::Horizontal ? i / perMain : i % perMain;
        // Mirrors within the used columns, so a short last row hangs from the right edge.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        SetChild(*kids[i], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x);
        SetChild(*kids[i], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y);
    }
}

// ---- Fitters

void ContentSizeFitter::OnEnable() {
    LayoutUtility::RegisterController(this);
}

void ContentSizeFitter::OnDisable() {
    LayoutUtility::UnregisterController(this);
}

void ContentSizeFitter::Fit(int axis) {
    RectTransform* rt = rectTransform();
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (!rt || mode == FitMode::Unconstrained) return;
    float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                          : LayoutUtility::GetPreferredSize(*rt, axis);
    // The tolerance stops tiny float differences from resizing the rectangle again on every pass.
    if (std::fabs(Get(rt->rect().size(), axis) - size) > 1e-4f)
        rt->SetSizeWithCurrentAnchors(axis == 0, size);
}

void AspectRatioFitter::OnEnable() {
    LayoutUtility::RegisterController(this);
}

void AspectRatioFitter::OnDisable() {
    LayoutUtility::UnregisterController(this);
}

void AspectRatioFitter::SetLayoutHorizontal() {
    RectTransform* rt = rectTransform();
    // Written as a negation so that NaN is refused along with zero and negative ratios, which the
    // divisions could not take.
    if (!rt || !(aspectRatio > 0) || !std::isfinite(aspectRatio)) return;
    switch (aspectMode) {
    case AspectMode::HeightControlsWidth:
        rt->SetSizeWithCurrentAnchors(true, rt->rect().height * aspectRatio);
        break;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
        auto* parent = dynamic_cast<RectTransform*>(rt->parent());
        Vector2 ps = parent ? parent->rect().size() : rt->rect().size();
        Vector2 sd{0, 0};
        // For a 300x100 parent and a ratio of 2, the height allows a width of 200, less than 300.
        // Fitting therefore sets sd.x to -100, giving 200x100, while enveloping sets sd.y to 50,
        // giving 300x150.
        if ((ps.y * aspectRatio < ps.x) != (aspectMode == AspectMode::FitInParent))
            sd.y = ps.x / aspectRatio - ps.y;
        else
            sd.x = ps.y * aspectRatio - ps.x;
        // With anchors stretched over the parent, sizeDelta is the difference from the parent's
        // size, which is how sd was computed.
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        if (rt->anchoredPosition() != Vector2{0, 0}) rt->anchoredPosition({0, 0});
        if (rt->sizeDelta() != sd) rt->sizeDelta(sd);
        break;
    }
    default:
        break;
    }
}

void AspectRatioFitter::SetLayoutVertical() {
    RectTransform* rt = rectTransform();
    if (!rt || !(aspectRatio > 0) || !std::isfinite(aspectRatio)) return;
    // Left to the vertical pass, when the width it depends on has been laid out.
    if (aspectMode == AspectMode::WidthControlsHeight)
        rt->SetSizeWithCurrentAnchors(false, rt->rect().width / aspectRatio);
}
