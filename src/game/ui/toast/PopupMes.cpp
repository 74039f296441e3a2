/*
 * Runs the single modal message box through static calls that act on the registered instance. Show
 * fills the texts, rewires the buttons and starts the animation. A click stores its callback in
 * actionOnHide and calls Hide, whose completion handler takes the callback out and runs it. The
 * back key goes straight to Hide, so no callback is stored on that path.
 */
#include "game/ui/toast/PopupMes.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"
#include "game/ui/anim/UIAnimation.h"
#include "game/ui/widgets/LocalizedOr.h"

namespace {
PopupMes* Require() {
    if (!PopupMes::instance) Log::Error("PopupMes NULL");
    return PopupMes::instance.get();
}

// One listener that picks the callback to run once the popup has closed.
void Wire(Button& button, Action action) {
    // Show wires the same buttons for each message, so listeners of an earlier message must go
    // first or their callbacks would run as well.
    button.onClick.Clear();
    button.onClick.Add(Delegate<void()>(&button, [action = std::move(action)] {
        PopupMes::actionOnHide = action;
        PopupMes::Hide();
    }));
}

void SetLabel(const Ref<Text>& text, const std::string& value) {
    if (text) text->text = value;
}
} // namespace

std::string PopupMes::OkLabel() {
    return LocalizedOr("ui_popup_ok", "Ok");
}
std::string PopupMes::CancelLabel() {
    return LocalizedOr("ui_popup_cancel", "Cancel");
}

void PopupMes::Show(const std::string& titleText, const std::string& messageText,
                    const std::string& confirmLabel, Action onConfirm, const std::string& cancelLabel,
                    Action onCancel, bool canHideOnHardwareButton) {
    PopupMes* p = Require();
    if (!p) return;
    // Checked before anything is changed, so a dropped call leaves the texts and callbacks of the
    // current message intact.
    if (IsAnimation()) return;
    CanHideOnHardwareButtonClick = canHideOnHardwareButton;
    SetLabel(p->title, titleText);
    SetLabel(p->message, messageText);
    SetLabel(p->confirmButtonContent, confirmLabel);
    if (p->confirmButton) Wire(*p->confirmButton, std::move(onConfirm));
    if (p->cancelButton) {
        // A hidden cancel button is not rewired, and onCancel is discarded.
        if (cancelLabel.empty()) {
            p->cancelButton->gameObject().SetActive(false);
        } else {
            SetLabel(p->cancelButtonContent, cancelLabel);
            p->cancelButton->gameObject().SetActive(true);
            Wire(*p->cancelButton, std::move(onCancel));
        }
    }
    if (!p->anim) return;
    // Only a popup that was hidden plays the opening sound; a Show over an open one swaps its
    // content silently.
    if (p->anim->Status() == UIAnimStatus::IsHide && !p->soundOpen.empty()) SoundManager::Play(p->soundOpen);
    p->anim->Show();
}

void PopupMes::Hide() {
    PopupMes* p = Require();
    if (!p || !p->anim) return;
    if (p->anim->Status() == UIAnimStatus::IsShow && !p->soundClose.empty())
        SoundManager::Play(p->soundClose);
    p->anim->Hide([] {
        if (!actionOnHide) return;
        // The slot is emptied before the call, so the action runs once, and one that opens another
        // popup cannot have its new state wiped afterwards.
        Action action = std::move(actionOnHide);
        actionOnHide = nullptr;
        action();
    });
}

UIAnimStatus PopupMes::Status() {
    return instance && instance->anim ? instance->anim->Status() : UIAnimStatus::IsHide;
}

bool PopupMes::IsAnimation() {
    return instance && instance->anim ? instance->anim->IsAnimation() : false;
}

void PopupMes::Awake() {
    // The static fields outlive any one popup, so a callback left by an earlier instance is
    // dropped here.
    RegisterInstance();
    CanHideOnHardwareButtonClick = true;
    actionOnHide = nullptr;
}

namespace {
// Nested canvases count with the order of their root; an object under no canvas counts as 0.
int DrawOrder(const GameObject& obj) {
    Canvas* canvas = obj.GetComponentInParent<Canvas>();
    Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
    return root ? root->sortingOrder : 0;
}

// A panel drawn above the popup (an ad card) holds the keys: the back key is its own.
bool CoveredByScope(const GameObject& popup) {
    EventSystem* events = EventSystem::Current();
    GameObject* scope = events ? events->focusScope() : nullptr;
    // Strictly above: a scope inside the popup has the popup's own order and does not block the
    // key.
    return scope && DrawOrder(*scope) > DrawOrder(popup);
}
} // namespace

void PopupMes::LateUpdate() {
    // Hide acts on the registered instance, so another copy of the component must not answer the
    // key.
    if (instance.get() != this || !Input::GetBackDown()) return;
    if (CoveredByScope(gameObject())) return;
    if (Status() == UIAnimStatus::IsShow && CanHideOnHardwareButtonClick) Hide();
}
