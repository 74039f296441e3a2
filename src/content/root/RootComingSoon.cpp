// The stand-in for the lucky wheel until it opens: the menu's button leads somewhere in the game's
// look, and back.
#include "content/root/RootScreens.h"
#include "content/root/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GameStateManager.h"

using namespace UiKit;

namespace {

// Vertical measures in canvas units: the card's height, then the offsets of the text and the
// button from the card's centre, negative being lower. With 1120 and -400, the 150-high button
// ends at -475, 85 above the card's bottom edge at -560.
struct Layout {
    float height, textY, backY;
};

// Builds the common shell and hands the card back through cardOut, so the caller can add its own
// art to it. cardOut is written unconditionally and must not be null.
UIAnimation* ComingSoon(GameObject* canvas, const std::string& name, const std::string& titleKey,
                        const std::string& title, Layout layout, GameObject** cardOut) {
    GameObject* root = Fill(canvas, name);
    UIAnimation* anim = Animate(root);
    Dim(root, 0.6f);
    GameObject* card = Card(root, "Card", {880, layout.height}, {0, -40}, titleKey, title);
    LabelStyle soon;
    soon.size = 64;
    soon.color = Colors::Ink;
    soon.outline = false;
    Localized(card, "ComingSoon", "ui_common_comingSoon", "Coming soon!", Center, {760, 110},
              {0, layout.textY}, soon);
    Button* back = Pill(card, "BackButton", "blue", Center, {460, 150}, {0, layout.backY}, "ui_common_back",
                        "Back", "icon_back", 58);
    // The lambda copies the anim pointer, since this function has returned by the time a click
    // arrives. The game state goes to Idle before the screen starts to hide.
    back->onClick.Add({anim, [anim] {
                           GameStateManager::Idle();
                           anim->Hide();
                       }});
    Focus(root, {back}, back);
    *cardOut = card;
    return anim;
}

} // namespace

namespace RootScreens {

UIAnimation* BuildWheelPlaceholder(GameObject* canvas) {
    GameObject* card = nullptr;
    UIAnimation* anim =
        ComingSoon(canvas, "LuckyWheel", "ui_spin_title", "Lucky Spin", {1120, -230, -400}, &card);
    // Spans -110 to 450 on the card, clear of the text, whose box tops out at -175. The children
    // draw in creation order, so the stand must come first and the pointer last.
    GameObject* wheel = Box(card, "Wheel", Center, {560, 560}, {0, 170});
    Sprite(wheel, "Stand", "art/wheel/wheel_stand", Bottom, {336, 180}, {0, -120})->raycastTarget = false;
    Sprite(wheel, "Face", "art/wheel/wheel_face", Center, {504, 504})->raycastTarget = false;
    Sprite(wheel, "Rim", "art/wheel/wheel_frame_lights_a", Center, {560, 560})->raycastTarget = false;
    Sprite(wheel, "Cap", "art/wheel/wheel_center_cap", Center, {124, 124})->raycastTarget = false;
    Sprite(wheel, "Pointer", "art/wheel/wheel_pointer", Top, {90, 112}, {0, 40})->raycastTarget = false;
    return anim;
}

} // namespace RootScreens
