#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/Action.h"
#include "game/core/SingleInstance.h"
#include "game/ui/anim/UIAnimStatus.h"

class Button;
class Text;
class UIAnimation;

// The modal message box: a title, a message, a confirm button and an optional cancel button,
// shown and hidden through its UIAnimation. A button's callback runs once the popup has finished
// closing; the back key (Escape) closes it without choosing either.
//
// Set the fields before the object first becomes active; ToastViews::BuildPopupMes makes a
// complete one.
class PopupMes : public Component, public SingleInstance<PopupMes> {
  public:
    // Scene settings.
    Ref<UIAnimation> anim;
    Ref<Text> title;
    Ref<Text> message;
    Ref<Button> confirmButton;
    Ref<Text> confirmButtonContent;
    Ref<Button> cancelButton;
    Ref<Text> cancelButtonContent;
    // Played as it opens and as it closes; empty = none.
    std::string soundOpen = "sfx_popup_open";
    std::string soundClose = "sfx_popup_close";

    // Class-wide state.
    static inline bool CanHideOnHardwareButtonClick = true;
    static inline Action actionOnHide; // runs when the current hide completes

    // The default labels: "Ok" and "Cancel" in the active language.
    static std::string OkLabel();
    static std::string CancelLabel();

    // An empty cancel label makes a one-button popup. Dropped while the popup animates; while it
    // is fully shown only its texts and buttons change. Without an instance: "PopupMes NULL".
    static void Show(const std::string& title, const std::string& message,
                     const std::string& confirmButton = OkLabel(), Action onConfirm = {},
                     const std::string& cancelButton = CancelLabel(), Action onCancel = {},
                     bool canHideOnHardwareButton = true);
    static void Hide();
    // IsHide without an instance.
    static UIAnimStatus Status();
    static bool IsAnimation();

    void Awake() override;
    void LateUpdate() override;
};
