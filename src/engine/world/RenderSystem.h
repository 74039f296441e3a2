#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

class Engine;
struct EngineOptions;

class Renderer;
class TextureCache;
class FontLibrary;
class TextRenderer;

// Draws each frame: the world passes (cameras, sprites, particles), then the UI, then presents.
// Modules add passes; lower order draws first (world 0..99, UI 100..199, overlays 200+).
class RenderSystem : public EngineSystem {
  public:
    using Pass = std::function<void(Renderer&)>;

    // A window, or an offscreen software target when headless. Null window (no display) falls
    // back to offscreen with an error line.
    RenderSystem(const EngineOptions& options);
    ~RenderSystem() override;

    static RenderSystem* Current();

    Renderer& renderer();
    TextureCache& textures();
    FontLibrary& fonts();
    TextRenderer& text();

    int AddPass(int order, Pass pass);
    void RemovePass(int id);

    void Render() override;
    void PollEvents() override;

    // The frame's clear colour when no camera clears it to its background colour.
    Color clearColor{0.07f, 0.09f, 0.23f, 1};
    // Output size in pixels.
    Vector2 screenSize() const;

    // Writes the current frame as a PNG (a window's frame is drawn again to be read back).
    bool SaveScreenshot(const std::string& path);
    // Renderers the world pass drew in the last frame.
    int worldDrawCount() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Creates the render system for the engine's options, adds it (the engine owns it), and sets the
// screenshot handler. A second call for the same engine keeps the first system.
void InstallRendering(Engine& engine);
