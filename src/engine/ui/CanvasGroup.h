#pragma once
#include "engine/ui/UIBehaviour.h"

// Opacity and interaction for a whole subtree. Alphas multiply down the tree (what the group
// draws is faded as a whole pass through Renderer::PushAlpha); a group that is not interactable
// disables the selectables below it; one that does not block raycasts lets pointers through to
// what lies underneath. ignoreParentGroups stops the interaction and raycast settings of groups
// above from reaching below it.
class CanvasGroup : public UIBehaviour {
  public:
    CanvasGroup() : UIBehaviour(kRoleGroup) {}
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Whether the groups at and above `obj` allow interaction.
    static bool AllowsInteraction(const GameObject& obj);
};

// Clips the children to this rectangle. showMaskGraphic false hides the object's own graphic,
// which then only defines the area.
class Mask : public UIBehaviour {
  public:
    Mask() : UIBehaviour(kRoleClip) {}
    bool showMaskGraphic = true;
};

// Clips the children to this rectangle.
class RectMask2D : public UIBehaviour {
  public:
    RectMask2D() : UIBehaviour(kRoleClip) {}
};
