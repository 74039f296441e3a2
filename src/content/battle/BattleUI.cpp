/*
 * Creates the canvas with the two move buttons and the arrow hints above them, and returns
 * pointers so the scene can wire up its input. Left and right are mirror images: the sizes are the
 * same, with the anchor and the sign of the x offset swapped.
 */
#include "content/battle/BattleUI.h"

#include <string>

#include "content/battle/PressScale.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/gameplay/ButtonMove.h"

namespace {

constexpr float kButton = 200;
constexpr float kMargin = 36;
constexpr float kHint = 84;

GameObject* AddImage(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 anchor,
                     Vector2 size, Vector2 position) {
    GameObject* obj = GameObject::CreateUI(name, parent);
    obj->rectTransform()->Place(anchor, size, position);
    obj->AddComponent<Image>()->sprite = sprite;
    return obj;
}

// The sign turns the margin inward: +36 from the left edge, -36 from the right. side goes into
// both the object's name and the sprite path, so it has to match the art.
ButtonMove* AddMoveButton(GameObject* canvas, const char* side, float anchorX, float sign) {
    const std::string name = std::string("BtnMove") + side;
    GameObject* button = AddImage(canvas, name, std::string("art/ui/button_move_") + side, {anchorX, 0},
                                  {kButton, kButton}, {sign * kMargin, kMargin});
    button->AddComponent<PressScale>();
    return button->AddComponent<ButtonMove>();
}

} // namespace

BattleUI BattleUI::Build() {
    BattleUI ui;
    ui.canvas = GameObject::CreateUI("BattleCanvas");
    ui.canvas->AddComponent<Canvas>();
    ui.canvas->AddComponent<CanvasScaler>();
    ui.left = AddMoveButton(ui.canvas, "left", 0, 1);
    ui.right = AddMoveButton(ui.canvas, "right", 1, -1);
    const float hintY = kMargin + kButton + 18;
    // Centres the hint over its button: 36 + (200 - 84) / 2 = 94, and 94 + 42 = 136, the button's
    // middle.
    ui.hintLeft = AddImage(ui.canvas, "ArrowLeft", "art/ui/icon_arrow_left", {0, 0}, {kHint, kHint},
                           {kMargin + (kButton - kHint) / 2, hintY});
    ui.hintRight = AddImage(ui.canvas, "ArrowRight", "art/ui/icon_arrow_right", {1, 0}, {kHint, kHint},
                            {-kMargin - (kButton - kHint) / 2, hintY});
    return ui;
}
