/*
 * Merges on-screen buttons, keyboard and gamepad into one direction, which FixedUpdate sends out
 * through PostMove with a matching animation name. OnCompleteLevel can set isComplete, which
 * replaces player input with standing still and dancing. The bus subscription lasts from OnEnable
 * to OnDisable, while the finger handlers stay registered from Start to OnDestroy.
 */
#include "game/gameplay/InputManager.h"

#include <string>

#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/GestureSource.h"
#include "engine/ui/Image.h"
#include "game/core/EventDispatcher.h"
#include "game/gameplay/ButtonMove.h"

namespace {
// A stick counts as held once it is pushed at least halfway.
constexpr float kStickHeld = 0.5f;

// Direction 1 is left, 2 is right and 0 stops. PlayerController acts on the direction and
// ModelView on the animation name.
void PostMove(int direction, const char* anim) {
    auto* bus = EventDispatcher::Instance();
    if (!bus) return;
    bus->PostEvent<EventID::OnClickButtonMove>(direction);
    bus->PostEvent<EventID::OnSetAnimPlayer>(anim);
}
} // namespace

bool InputManager::LeftHeld() {
    return Input::GetKey(KeyCode::LeftArrow) || Input::GetKey(KeyCode::A) ||
           Input::GetGamepadButton(GamepadButton::DpadLeft) ||
           Input::GetGamepadAxis(GamepadAxis::LeftX) <= -kStickHeld;
}

bool InputManager::RightHeld() {
    return Input::GetKey(KeyCode::RightArrow) || Input::GetKey(KeyCode::D) ||
           Input::GetGamepadButton(GamepadButton::DpadRight) ||
           Input::GetGamepadAxis(GamepadAxis::LeftX) >= kStickHeld;
}

void InputManager::Awake() {
    RegisterInstance();
    if (dragAnchorImg) {
        // Keeps the authored height but takes x as 0, so the indicators return to the horizontal
        // anchor whatever x the scene gave them.
        if (auto* rt = dragAnchorImg->gameObject().rectTransform())
            dragAnchorOriginal = {0, rt->anchoredPosition().y};
        dragAnchorImgAlpha = dragAnchorImg->color.a;
    }
    if (dragPointImg) dragPointImgAlpha = dragPointImg->color.a;
}

void InputManager::OnEnable() {
    if (auto* bus = EventDispatcher::Instance())
        completeLevel_ = bus->Subscribe<EventID::OnCompleteLevel>(this, &InputManager::OnCompleteLevel);
}

void InputManager::OnDisable() {
    completeLevel_.Reset();
}

void InputManager::Start() {
    Application::targetFrameRate(60);
    GestureSource::OnFingerTap.Add(Delegate<void(const Finger&)>(this, &InputManager::OnFingerTap));
    GestureSource::OnFingerDown.Add(Delegate<void(const Finger&)>(this, &InputManager::OnFingerDown));
    GestureSource::OnFingerUp.Add(Delegate<void(const Finger&)>(this, &InputManager::OnFingerUp));
}

void InputManager::OnDestroy() {
    // Each delegate is rebuilt from the same object and method that Start registered, so no handle
    // has to be stored for the removal.
    GestureSource::OnFingerTap.Remove(Delegate<void(const Finger&)>(this, &InputManager::OnFingerTap));
    GestureSource::OnFingerDown.Remove(Delegate<void(const Finger&)>(this, &InputManager::OnFingerDown));
    GestureSource::OnFingerUp.Remove(Delegate<void(const Finger&)>(this, &InputManager::OnFingerUp));
}

bool InputManager::Pressed(const Ref<ButtonMove>& button) const {
    return button && button->buttonPressed;
}

void InputManager::FixedUpdate() {
    // Tested before input is read, so a held button cannot move the character after completion.
    // Returning here also leaves isCheckPress and the arrow images as the last normal step set
    // them.
    if (isComplete) {
        PostMove(0, "Dance");
        return;
    }
    const bool left = Pressed(leftBtn) || LeftHeld();
    const bool right = Pressed(rightBtn) || RightHeld();
    if (left)
        PostMove(1, "RunAnim");
    else if (right)
        PostMove(2, "RunAnim");
    else
        PostMove(0, "IdleAnim");

    // The arrow images show while no direction is held and hide as soon as one is.
    isCheckPress = left || right;
    if (imageArowLeft) imageArowLeft->SetActive(!isCheckPress);
    if (imageArowRight) imageArowRight->SetActive(!isCheckPress);
}

// Taps and touches have no effect in the game.
void InputManager::OnFingerTap(const Finger&) {}
void InputManager::OnFingerDown(const Finger&) {}

void InputManager::OnFingerUp(const Finger&) {
    // Both images go to the anchor's rest position, and alpha 0 hides them.
    for (const Ref<Image>& img : {dragAnchorImg, dragPointImg}) {
        if (!img) continue;
        if (auto* rt = img->gameObject().rectTransform()) rt->anchoredPosition(dragAnchorOriginal);
        img->color.a = 0;
    }
}

void InputManager::OnCompleteLevel(std::optional<bool> done) {
    // An empty optional leaves isComplete unchanged, while an explicit false returns control to
    // the player.
    if (done) isComplete = *done; // the HUD's post carries nothing
}
