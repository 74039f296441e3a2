#pragma once
#include "game/ui/anim/UIAnimStatus.h"

class GameObject;
class PopupMes;
class UIPerfectToast;
class UIToast;

// Complete scene trees for the three message surfaces, in the look of the UI kit (assets/art/ui),
// each under a canvas object (or any full-screen UI object). Build the popup and the toast after
// the screens, so that they draw on top; the toast last.
namespace ToastViews {
// A navy pill near the top of the screen with an icon and one or two lines of text; tapping it
// closes it. A Loading toast dims the screen behind and blocks input.
UIToast* BuildToast(GameObject* parent);
// A cream popup with a purple title band, a message and one or two pill buttons, over a dim
// layer that blocks input; it fades in and out.
PopupMes* BuildPopupMes(GameObject* parent);
// A gold word in the middle of the upper screen half.
UIPerfectToast* BuildPerfectToast(GameObject* parent, UIAnimType type = UIAnimType::Scale,
                                  float maxTranY = 0);
} // namespace ToastViews
