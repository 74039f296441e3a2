#pragma once
#include <functional>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

class Button;
class GameObject;
class Image;
class Text;

// Drawing helpers for the house ads: the game's rounded cards and pill buttons, rebuilt from the
// same art, since the UI kit of the content layer is out of reach from here.
namespace HouseAdStyle {

// A text the player reads: (key, English) to the text in the player's language.
using TextLookup = std::function<std::string(const std::string& key, const std::string& english)>;

inline const Color kInk = Color::FromBytes(43, 34, 80);      // outlines and dark text
inline const Color kNight = Color::FromBytes(20, 14, 46);    // the dim behind the cards
inline const Color kGold = Color::FromBytes(255, 200, 61);   // titles and the reward line
inline const Color kCream = Color::FromBytes(255, 251, 242); // light text on purple

// Anchors of a parent's rectangle (0..1), pivot the same.
inline constexpr Vector2 kCenter{0.5f, 0.5f}, kTop{0.5f, 1}, kBottom{0.5f, 0}, kTopLeft{0, 1},
    kTopRight{1, 1}, kLeft{0, 0.5f}, kRight{1, 0.5f};

GameObject* Box(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 pos = {});
GameObject* Fill(GameObject* parent, const std::string& name, float inset = 0);
// An image of "art/..." (the path without extension); sliced with the kit's borders when it has them.
Image* Picture(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 anchor,
               Vector2 size, Vector2 pos = {}, bool keepAspect = true);
Image* Panel(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 anchor,
             Vector2 size, Vector2 pos = {});
Image* Solid(GameObject* parent, const std::string& name, Color color);
Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 anchor,
            Vector2 size, Vector2 pos, int fontSize, Color color, bool outline = false);
// A pill button ("green", "blue", "red", ...) with a label on its face.
Button* Pill(GameObject* parent, const std::string& name, const std::string& colour, Vector2 anchor,
             Vector2 size, Vector2 pos, const std::string& label, int fontSize = 56);
// A round button with an icon.
Button* Round(GameObject* parent, const std::string& name, const std::string& colour, Vector2 anchor,
              float size, Vector2 pos, const std::string& icon);

} // namespace HouseAdStyle
