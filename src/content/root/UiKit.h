#pragma once
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Image.h"
#include "game/ui/anim/UIAnimation.h"

class Button;
class FocusPanel;
class GameObject;
class Selectable;
class Text;

// Building blocks of the game's screens, in the look of the UI kit (assets/art/ui): cream cards,
// purple outlines, chunky pill buttons with white outlined labels.
namespace UiKit {

// Anchors (and pivot) of the usual places in a parent.
inline constexpr Vector2 TopLeft{0, 1}, Top{0.5f, 1}, TopRight{1, 1}, Left{0, 0.5f}, Center{0.5f, 0.5f},
    Right{1, 0.5f}, BottomLeft{0, 0}, Bottom{0.5f, 0}, BottomRight{1, 0};

namespace Colors {
inline const Color Ink = Color::FromBytes(43, 34, 80); // outlines and dark text
inline const Color Cream = Color::FromBytes(255, 246, 226);
inline const Color Gold = Color::FromBytes(255, 214, 74);
inline const Color Muted = Color::FromBytes(120, 104, 160);
inline const Color White = Color::white();
} // namespace Colors

// The kit's 9-slice borders, registered once.
void RegisterSlices();

// A UI object that fills its parent (with insets).
GameObject* Fill(GameObject* parent, const std::string& name, float inset = 0);
// A UI object at one point of its parent.
GameObject* Box(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 pos = {});
// A picture: "art/ui/<sprite>" unless the path already names a folder.
Image* Sprite(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 anchor,
              Vector2 size, Vector2 pos = {}, Image::Type type = Image::Type::Simple);
Image* AddImage(GameObject* obj, const std::string& sprite, Image::Type type = Image::Type::Simple);
// A flat colour rectangle filling the parent.
Image* Solid(GameObject* parent, const std::string& name, Color color);

struct LabelStyle {
    int size = 48;
    Color color = Colors::White;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = true;
    bool outline = true; // a dark outline, for text over art
    Color outlineColor = Colors::Ink;
    // Best fit shrinks the text down to this share of `size` (a readable size)...
    float minScale = 0.6f;
    // ...keeping each line whole first, when set (one-line captions and button labels); the
    // text wraps at words only when it still does not fit.
    bool shrinkBeforeWrap = false;
};
Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 anchor,
            Vector2 size, Vector2 pos, const LabelStyle& style);
// A label whose text follows the language (`english` until a language is loaded).
Text* Localized(GameObject* parent, const std::string& name, const std::string& key,
                const std::string& english, Vector2 anchor, Vector2 size, Vector2 pos,
                const LabelStyle& style);

// A pill button ("green", "blue", "orange", "red", "grey") with a label and an optional icon on
// its face; `labelKey` empty keeps `label` as it is.
Button* Pill(GameObject* parent, const std::string& name, const std::string& colour, Vector2 anchor,
             Vector2 size, Vector2 pos, const std::string& labelKey, const std::string& label,
             const std::string& icon = "", int fontSize = 52);
// A round button with an icon on its face.
Button* Round(GameObject* parent, const std::string& name, const std::string& colour, Vector2 anchor,
              float size, Vector2 pos, const std::string& icon);
// A caption under a round button, beside it in its parent: centred under it, at most `width`
// wide and never closer than a margin to the parent's edges; a long text shrinks and then
// takes a second line.
Text* Caption(Button* button, const std::string& name, const std::string& key, const std::string& english,
              float width = 260);
// The face of a button: its sprite minus the darker lip at the bottom, where labels sit.
GameObject* Face(Button* button);

// The screen animation of an element (the object must rest at anchored position 0, 0).
UIAnimation* Animate(GameObject* obj, UIAnimation::Type in = UIAnimation::Type::FadeIn,
                     UIAnimation::Type out = UIAnimation::Type::FadeOut,
                     UIAnimation::MovePosition from = UIAnimation::MovePosition::ParentPosition,
                     UIAnimation::MovePosition to = UIAnimation::MovePosition::ParentPosition);

// A dim layer that also stops touches reaching what is below.
Image* Dim(GameObject* parent, float alpha = 0.62f);
// A cream card with a title ribbon across its top edge; returns the card.
GameObject* Card(GameObject* parent, const std::string& name, Vector2 size, Vector2 pos,
                 const std::string& titleKey, const std::string& title, Text** titleText = nullptr);
// Keys and gamepads on a panel: the first of `defaults` that can be focused is selected when it
// opens, the arrows stay inside it, and the back key presses `back` (when given).
FocusPanel* Focus(GameObject* panel, const std::vector<Selectable*>& defaults, Button* back = nullptr);
} // namespace UiKit
