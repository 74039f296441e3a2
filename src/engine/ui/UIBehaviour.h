#pragma once
#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/RectTransform.h"

// What a UI component does for the canvas walkers, so that drawing and raycasting look at each
// object's components once instead of probing for every type.
enum UIRole : std::uint8_t {
    kRoleGraphic = 1,
    kRoleGroup = 2,
    kRoleClip = 4,
    kRoleSelectable = 8,
    kRoleScroll = 16,
    kRoleCanvas = 32,
};

// Base of the UI components: they live on objects with a RectTransform.
struct ILayoutElement;

class UIBehaviour : public Component {
  public:
    // Layout roles without cross-casts (layout asks every object of a group on every pass).
    virtual const ILayoutElement* asLayoutElement() const { return nullptr; }
    virtual bool ignoresLayout() const { return false; }

    // Null only when the object was not created as a UI object.
    RectTransform* rectTransform() const { return gameObject().rectTransform(); }
    // Kept as the component's marks, so an object knows the roles of its components together.
    std::uint8_t uiRoles() const { return marks(); }

  protected:
    explicit UIBehaviour(std::uint8_t roles = 0) { marks(roles); }
};
