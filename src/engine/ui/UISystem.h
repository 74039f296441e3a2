#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventData.h"

class Renderer;
class TextureCache;
class FontLibrary;
class TextRenderer;
class Canvas;
class Engine;

// What a graphic needs to draw itself. Rectangles handed to graphics are in screen units
// (output pixels, origin top-left, y down); `scale` turns canvas units into them.
struct UIDrawContext {
    Renderer& renderer;
    TextureCache* textures = nullptr;
    TextRenderer* text = nullptr;
    FontLibrary* fonts = nullptr;
    float scale = 1;
    float screenHeight = 0;
};

// The UI runtime: the canvases, the layout passes, the UI render pass and raycasts. One per
// engine run (it forgets everything when a new Engine is made).
//
// Conventions: canvas units have the origin at the bottom-left of the screen and y up; a root
// canvas's rectangle is the screen divided by its scale factor. Screen positions handed to game
// code (PointerEventData, GestureSource, RectTransformUtility) are output pixels with the
// origin at the bottom-left and y up, like Input::mousePosition. Pixel positions (raycasts,
// injected pointers, screenshots) have the origin at the top-left and y down.
class UISystem {
  public:
    static UISystem& Current();

    // Textures and fonts come from the render system (InstallUI attaches it). Without one the UI
    // still lays out, with a font library of its own, and draws only when Render is called.
    void Attach(Renderer& renderer, TextureCache& textures, FontLibrary& fonts, TextRenderer& text);
    void Detach();
    Renderer* renderer() const { return renderer_; }
    TextureCache* textures() const { return textures_; }
    FontLibrary& fonts();

    // Output size in pixels: the attached renderer's, else the one set here, else the engine's
    // window size.
    Vector2 screenSize() const;
    void screenSize(Vector2 pixels) { screenOverride_ = pixels; }
    // Where the canvases lie: the play area of that output (Screen::PlayAreaIn), in pixels, origin
    // top-left. A pointer outside it (on a side bar) hits nothing.
    Rect playArea() const;
    // Output pixels per window point (pointer events arrive in window points).
    float pixelRatio() const;
    Vector2 PixelToScreen(Vector2 pixel) const { return {pixel.x, screenSize().y - pixel.y}; }
    Vector2 ScreenToPixel(Vector2 screen) const { return {screen.x, screenSize().y - screen.y}; }

    // Root canvases in drawing order: sorting order, then hierarchy order.
    std::vector<Canvas*> Canvases();
    // Sizes every root canvas to the screen and runs the layout passes.
    void UpdateLayout();
    // The UI pass: layout, then each canvas with the keyboard focus ring on top of its own. Needs
    // Attach (textures and fonts belong to one renderer).
    void Render(Renderer& renderer);
    // Raycast targets under a pixel (origin top-left, y down), topmost first. Lays out first
    // unless that already happened this frame.
    std::vector<RaycastResult> RaycastAll(Vector2 pixel);

    // Colour of the ring drawn around the selectable chosen with the keyboard or a gamepad.
    Color focusColor{1.0f, 0.84f, 0.29f, 1};

    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);

  private:
    UISystem() = default;
    void ResetIfNewEngine();
    std::uint64_t generation_ = ~0ull;
    Renderer* renderer_ = nullptr;
    TextureCache* textures_ = nullptr;
    FontLibrary* fonts_ = nullptr;
    TextRenderer* text_ = nullptr;
    std::unique_ptr<FontLibrary> ownFonts_;
    Vector2 screenOverride_;
    std::vector<Ref<Canvas>> canvases_;
    std::int64_t layoutFrame_ = -1;
};

// Adds the UI pass (order 100) and the screen-capture pass (last) to the engine's render system
// and attaches the UI to its renderer. Call after InstallRendering; calling again does nothing.
// The first canvas enabled in a rendering run calls it when nobody did.
void InstallUI(Engine& engine);
