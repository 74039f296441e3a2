#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Button;
class Selectable;

// A panel that owns the keyboard and gamepad while it is open: its default button is selected
// when it opens (Return, Space or A press it), the arrows stay inside it, and the back key
// (Escape, B, Back) presses its back button once it is fully shown.
class FocusPanel : public Component {
  public:
    // The first of these that can be focused is the default (panels whose buttons take turns
    // in one place list them all).
    std::vector<Ref<Selectable>> defaultButtons;
    // Pressed by the back key; none leaves the back key to the panel itself.
    Ref<Button> backButton;

    // The back key's press of this frame, for the first that asks (one press, one step back).
    static bool TakeBack();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    GameObject* Default() const;

    bool pending_ = false;
    static inline int64_t backTakenFrame_ = -1;
};
