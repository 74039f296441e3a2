#pragma once
#include <cstdint>

class Component;
class RectTransform;

// Sizes an element offers to layout groups and fitters, in canvas units. Layout finds them on
// UI components (UIBehaviour::asLayoutElement). A value below 0 means
// "no opinion"; among the components of one object the highest layoutPriority with an opinion
// wins (the larger value on a tie). Values are computed when asked, so a text's preferred height
// follows the width the horizontal pass gave it.
struct ILayoutElement {
    virtual ~ILayoutElement() = default;
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    virtual int layoutPriority() const { return 0; }
};

// Sets sizes and positions. A pass runs every controller's SetLayoutHorizontal, parents before
// children, then every SetLayoutVertical. Controllers register while enabled.
struct ILayoutController {
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};
// A controller of its own rectangle (fitters); runs before the other controllers of its object.
struct ILayoutSelfController : ILayoutController {};

struct ILayoutIgnorer {
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

struct LayoutSizes {
    float min = 0, preferred = 0, flexible = 0;
};

namespace LayoutUtility {
// axis 0 = width, 1 = height. All three in one look at the object's components.
LayoutSizes GetSizes(const RectTransform& rt, int axis);
float GetMinSize(const RectTransform& rt, int axis);
float GetPreferredSize(const RectTransform& rt, int axis); // at least the min size
float GetFlexibleSize(const RectTransform& rt, int axis);
bool IgnoresLayout(const RectTransform& rt);

// Runs the layout passes over the controllers under `root` (the UI runtime runs them over every
// canvas each frame before drawing and before raycasts).
void Rebuild(RectTransform& root);
// Runs them over every registered controller.
void RebuildAll();
// Bumped at the start of each pass; layout groups recompute their inputs once per pass.
std::uint64_t PassStamp();

void RegisterController(Component* controller);
void UnregisterController(Component* controller);
} // namespace LayoutUtility
