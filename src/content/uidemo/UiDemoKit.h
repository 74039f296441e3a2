#pragma once
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/TextLayout.h"

class Button;
class GameObject;
class Image;
class Slider;
class Text;
class Toggle;

// Small builders for the UI demo, in canvas units (1080 x 1920, y up) and the UI kit's look.
namespace UiDemoKit {

inline constexpr Vector2 TopLeft{0, 1}, Top{0.5f, 1}, TopRight{1, 1}, Center{0.5f, 0.5f}, Left{0, 0.5f},
    Right{1, 0.5f}, Bottom{0.5f, 0};

Color Ink();
Color Gold();

GameObject* Node(GameObject* parent, const std::string& name);
GameObject* Fill(GameObject* parent, const std::string& name, float inset = 0);
GameObject* Box(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 size, Vector2 pos = {});
Image* Picture(GameObject* obj, const std::string& sprite);
// A 9-sliced kit sprite ("panel_card", ...), borders as the kit lists them.
Image* Sliced(GameObject* obj, const std::string& sprite);

struct LabelStyle {
    int size = 44;
    int minSize = 22;
    Color color = Color::white();
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = true;
    bool outline = true;
};
// A label filling `obj`, showing `key` in the active language (`english` until one is loaded).
Text* Label(GameObject* obj, const std::string& key, const std::string& english, const LabelStyle& style,
            bool upperCase = false);
// A plain label (numbers, language names, developer texts).
Text* Plain(GameObject* obj, const std::string& text, const LabelStyle& style);

// A kit pill button ("green", "blue", "orange", "red", "purple" round only) with a label on its face.
Button* Pill(GameObject* parent, const std::string& name, const std::string& colour, Vector2 anchor,
             Vector2 size, Vector2 pos, const std::string& key, const std::string& english);
// The switch of the kit: toggle_off behind, toggle_on shown while on.
Toggle* Switch(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, bool on);
// Track, fill and knob of the kit.
Slider* Track(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, float width);
// A title ribbon with a label.
Text* Ribbon(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, float width,
             const std::string& key, const std::string& english);

} // namespace UiDemoKit
