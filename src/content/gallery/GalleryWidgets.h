#pragma once
#include <string>

#include "engine/math/Color.h"
#include "engine/render/TextLayout.h"
#include "engine/scene/GameObject.h"

class Button;
class Image;
class Text;
class Toggle;
class Slider;

// Small builders for the gallery page, in canvas units.
namespace GalleryWidgets {

inline constexpr Color kInk{0.17f, 0.13f, 0.31f, 1}; // #2B2250, the kit's outline colour
inline constexpr Color kCream{1.0f, 0.97f, 0.9f, 1};

GameObject* Node(GameObject* parent, const std::string& name);
// Fixed preferred size for layout groups (a negative value leaves that axis alone).
void Prefer(GameObject* obj, float width, float height);
Image* AddImage(GameObject* obj, const std::string& sprite, bool sliced = false);
Text* AddText(GameObject* parent, const std::string& name, const std::string& text, int size, Color color,
              TextAnchor alignment = TextAnchor::UpperLeft, bool bold = false);
// A vertical stack with padding: the body of a section.
void Stack(GameObject* obj, float padX, float padTop, float padBottom, float spacing);
void Row(GameObject* obj, float spacing, TextAnchor alignment = TextAnchor::MiddleLeft);
// A kit button with a centred label (on the face, above the lip) and optionally an icon.
Button* MakeButton(GameObject* parent, const std::string& name, const std::string& sprite,
                   const std::string& label, float width, float height);
Button* MakeRoundButton(GameObject* parent, const std::string& name, const std::string& colour,
                        const std::string& icon, float size);
Toggle* MakeToggle(GameObject* parent, const std::string& name, bool on);
Slider* MakeSlider(GameObject* parent, const std::string& name, float width);

} // namespace GalleryWidgets
