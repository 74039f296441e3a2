#pragma once
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "game/core/SingleInstance.h"
#include "game/ui/toast/ToastType.h"

class Button;
class CanvasGroup;
class HorizontalLayoutGroup;
class Image;
class RectTransform;
class Text;

// The small banner that slides in with an icon and a one-line message, stays a few seconds and
// slides out. There is no queue: a new toast replaces the one on screen (its text cross-fades).
// A Loading toast also shows `deActive`, an input blocker. The countdown and the tweens run on
// the game's scaled time, so a toast stays up while the game is paused.
//
// Set the fields before the object first becomes active; ToastViews::BuildToast makes a
// complete one.
class UIToast : public Component, public SingleInstance<UIToast> {
  public:
    // Scene settings, in declaration order.
    Ref<RectTransform> mainTransform;
    Ref<RectTransform> contentTransform; // the sliding panel, active only while a toast is up
    Ref<RectTransform> contentStartPos;  // its anchored position is the panel's off-screen one
    Ref<CanvasGroup> contents;
    Ref<HorizontalLayoutGroup> horizontalLayoutGroup;
    Ref<Button> closeButton;
    Ref<Text> message;
    Ref<GameObject> deActive;
    Ref<Image> iconImage;
    // Sprite paths ("art/ui/icon_star"); empty = not configured.
    std::string iconLoading, iconNotification, iconError, iconUnlock, iconTip;
    // Sound names; empty = none.
    std::string soundNotification, soundError, soundUnlock;
    int indexTest = 0;

    // Class-wide state.
    static inline ToastType toastType = ToastType::Notification; // kind of the last request
    static inline int Status = 0;                                // 0 hidden, 1 sliding in, 3 shown
    static inline float elapsedTime = 0;                         // seconds left before it hides

    // The instance's icons; empty without an instance.
    static std::string IconNotification();
    static std::string IconError();
    static std::string IconUnlock();
    static std::string IconTip();

    // Without an instance these only log "[UIToast]  instance NULL".
    static void ShowNotice(const std::string& mes);
    static void ShowError(const std::string& mes);
    static void ShowUnlock(const std::string& mes, const std::string& sprite = "");
    static void ShowLoading(const std::string& mes, float timeAutoHide = 3, const std::string& icon = "");
    static void Show(const std::string& mes, const std::string& icon, ToastType type, float timeAutoHide);
    // A notification for 3 s.
    void Show(const std::string& mes);
    // Ends the current toast at its countdown's next step.
    static void Hide(bool active = true);
    // Lifts a Loading toast's input blocker and dim, leaving its message up for its time.
    static void Unblock();
    // Hide(true), unless the current toast is a Loading one.
    void Close();
    // Developer cycle through a few sample notifications.
    void Test();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void DoShow(const std::string& mes, ToastType type, float timeAutoHide, const std::string& icon,
                std::string soundEffect);
    void CrossFade(const std::string& text);
    void SlideIn(const std::string& text);
    // Text and layout as they are once the message is in place.
    void ApplyText(bool hasText);
    Routine DoAutoHide(bool active);
    static UIToast* Require();

    bool hiding_ = false; // the slide out is running
    TweenPtr slideOut_;
    float spin_ = 0; // the loading icon turns while a Loading toast is up
};
