#pragma once

class Button;
class GameObject;
class Slider;
class Text;
class Toggle;
class UIAnimation;

// The parts of the UI demo below its button grid.
namespace UiDemoPanels {

struct Settings {
    Toggle* sound = nullptr;
    Slider* graphics = nullptr;
    Text* language = nullptr;
    Button* languageButton = nullptr;
};
// Sound, music and vibration switches, the graphics slider and the language button, on a card
// whose top edge is `top` below the canvas top.
Settings BuildSettings(GameObject* canvas, float top);

// A pause screen that slides in from the right and out to the left.
UIAnimation* BuildSlideScreen(GameObject* canvas);
// The how-to-play checklist, fading in and out.
UIAnimation* BuildFadeScreen(GameObject* canvas);

struct Debug {
    Button* hidden = nullptr;
    Toggle* logPanel = nullptr;
};
// The debug overlay: a hidden button over `hiddenOver` (ten presses open it), its switch, the
// streak line, the log panel and the send and auto-play buttons.
Debug BuildDebug(GameObject* canvas, GameObject* hiddenOver);

} // namespace UiDemoPanels
