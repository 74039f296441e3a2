#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/render/RendererChoice.h"
#include "engine/render/Texture.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;
namespace Blit {
struct Affine;
struct Target;
struct Source;
struct Box;
} // namespace Blit

struct WindowSettings {
    std::string title = "Game";
    int width = 540, height = 960; // window points; the drawable may have more pixels (high DPI)
    bool fullscreen = false;
    bool vsync = true;
    bool accelerated = true; // false goes straight to the software renderer
    RendererChoice renderer = RendererChoice::Auto;
};

// Draws to a window or to an offscreen software surface. All coordinates are screen units
// (output pixels); a resolution scale below 1 renders into a smaller target that is stretched
// to the output on present, transparently to the callers.
class Renderer {
    struct Token {};

  public:
    // A resizable window with a GPU renderer when available, else software (also when the only
    // OpenGL is a software rasteriser, unless settings.renderer says otherwise). Null (with an
    // error logged) when there is no display.
    static std::unique_ptr<Renderer> OpenWindow(const WindowSettings& settings = {});
    // A software surface; needs no video subsystem (headless runs, tests, screenshots).
    static std::unique_ptr<Renderer> CreateOffscreen(int width, int height);

    explicit Renderer(Token);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool IsOffscreen() const { return surface_ != nullptr; }
    bool IsSoftware() const { return software_; }
    const std::string& DriverName() const { return driver_; }
    SDL_Window* NativeWindow() const { return window_; }
    SDL_Renderer* NativeRenderer() const { return renderer_; }

    // Output size in pixels, as of the last BeginFrame (or creation).
    int OutputWidth() const { return outW_; }
    int OutputHeight() const { return outH_; }
    Vector2 OutputSize() const { return {static_cast<float>(outW_), static_cast<float>(outH_)}; }
    // Output pixels per window point: 1 normally, 2 on a typical high-DPI screen. Pointer
    // positions from window events are multiplied by this to reach screen units.
    float PixelRatio() const;
    // False while the window is minimised or has no area: frames are then skipped.
    bool IsDrawable() const { return drawable_; }
    // Desktop full screen; leaving it gives the window back the size it had.
    void SetFullscreen(bool on);
    bool IsFullscreen() const;
    void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }

    // Fraction of the output resolution actually rendered (0.25..1).
    void SetResolutionScale(float scale);
    float ResolutionScale() const { return resolutionScale_; }
    // Render pixels per screen unit under the current transform: the size at which text and
    // SVG art should be rasterised to come out crisp.
    float PixelsPerUnit() const;

    // Starts a frame: refreshes the output size, resets the stacks and clears.
    void BeginFrame(const Color& clear = Color::black());
    void Clear(const Color& color);
    void Present();
    std::uint64_t FrameCount() const { return frame_; }
    // The frame drawn so far, at output size. Call before Present on a window.
    PixelBuffer ReadPixels();
    bool SavePng(const std::string& path);

    // Clip rectangles intersect with the enclosing one. Given in screen units, unaffected by
    // the transform stack (a scroll view passes its viewport's screen rectangle).
    void PushClip(const Rect& screenRect);
    void PopClip();
    std::optional<Rect> CurrentClip() const;
    // Colour multipliers compose; everything drawn is multiplied by the top (opacity groups).
    void PushColor(const Color& multiplier);
    void PushAlpha(float alpha) { PushColor({1, 1, 1, alpha}); }
    void PopColor();
    const Color& CurrentColor() const { return colors_.back(); }
    // Transforms compose as parent * child; draws are mapped by the top.
    void PushTransform(const Affine2D& transform);
    void PopTransform();
    const Affine2D& CurrentTransform() const { return transforms_.back(); }

    void FillRect(const Rect& rect, const Color& color);
    // `source` is in the texture's natural units; an empty one means the whole texture.
    void DrawTexture(const Texture& texture, const Rect& dst, const Rect& source = {},
                     const Color& tint = Color::white(), bool flipX = false, bool flipY = false);
    // Triangles (every three indices, or every three vertices without indices), untextured when
    // `texture` is null. Vertex colours are multiplied by the colour stack. `blend` false writes
    // colours as they are: for opaque triangles only, and much faster in software.
    void DrawGeometry(const Texture* texture, std::span<const Vertex> vertices,
                      std::span<const int> indices = {}, bool blend = true);

    // The pixels are copied. `naturalSize` defaults to the pixel size.
    std::shared_ptr<Texture> CreateTexture(const PixelBuffer& pixels, std::string name = {},
                                           Vector2 naturalSize = {});
    // From an SDL surface of any format (not freed here). Null on failure.
    std::shared_ptr<Texture> CreateTexture(SDL_Surface* surface, std::string name, Vector2 naturalSize = {},
                                           bool placeholder = false);
    int MaxTextureSize() const { return maxTexture_; }

    // Screen units to render pixels: the resolution scale times the transform stack.
    Affine2D PixelTransform() const { return ToPixels(); }
    // Runs `draw` into a new transparent w x h texture instead of the frame, with fresh stacks
    // and render pixels as screen units. Null when render targets are unavailable.
    std::shared_ptr<Texture> RenderToTexture(int width, int height, const std::function<void()>& draw);
    // Copies at whole render pixels, ignoring the transform (the colour stack still applies).
    void DrawTexturePixels(const Texture& texture, int x, int y);
    // A small LRU of textures by key, for rasters drawn once and blitted many times (shapes in
    // software). Cleared with the renderer.
    std::shared_ptr<Texture> FindRaster(const std::string& key);
    void KeepRaster(const std::string& key, std::shared_ptr<Texture> texture);
    size_t RasterBytes() const;
    // On by default; tests switch it off to compare the cached and direct paths.
    void SetRasterCaching(bool on) { rasterCaching_ = on; }
    bool RasterCaching() const { return rasterCaching_ && software_ && !rasterising_; }
    // In software (offscreen or a software window), turned and sheared sprites and blended 1:1
    // copies are drawn by our own blitter (render/Blit) straight into the surface, where SDL's are slow. On
    // by default; tests switch it off to compare with SDL's path.
    void SetOwnBlitter(bool on) { ownBlitter_ = on; }

  private:
    bool CanDraw() const { return drawable_ && !clipEmpty_; }
    Affine2D ToPixels() const;
    void RefreshOutputSize();
    void UpdateTarget();
    void Composite();
    void RestoreTarget();
    void ApplyClip();
    void SetTextureState(const Texture& texture, const Color& color, bool opaque);
    // The frame's clear waits for the first draw, which may cover it all opaquely.
    void FlushClear();
    // An opaque draw over [x0, x1) x [y0, y1) about to land: stands in for the waiting clear when it
    // leaves nothing of it to show.
    void SkipClearUnder(float x0, float y0, float x1, float y1);
    // The part of [x0, x1) x [y0, y1) (render pixels) not cut by the target's edges or the clip.
    bool VisiblePart(float& x0, float& y0, float& x1, float& y1) const;
    // The surface our blitter may write into while the frame itself is drawn: the offscreen one
    // or a software window's own.
    SDL_Surface* BlitSurface() const;
    // Hands `draw` the surface, the clip and the texture's pixels (with their row spans) once
    // SDL's queued draws have landed; false (nothing drawn) when the draw is SDL's to make.
    bool DrawWithBlitter(
        const Texture& texture,
        const std::function<void(const Blit::Target&, const Blit::Box&, const Blit::Source&)>& draw);
    // False when the blitter cannot take the draw (SDL's path then draws it).
    bool BlitTurned(const Texture& texture, const SDL_Rect& src, Vector2 center, float w, float h,
                    double angle, int flip, const Color& color);
    bool BlitMapped(const Texture& texture, const SDL_Rect& src, const Blit::Affine& to, const Color& color);
    bool BlitCopy(const Texture& texture, const SDL_Rect& src, int x, int y, const Color& color);
    void DrawQuadGeometry(const Texture& texture, const Rect& dst, float u0, float v0, float u1, float v1,
                          const Color& color);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Texture* target_ = nullptr;
    bool onTarget_ = false;
    bool ownsVideo_ = false;
    bool software_ = false;
    bool canTarget_ = false;
    std::string driver_;
    int outW_ = 0, outH_ = 0;
    int windowedW_ = 0, windowedH_ = 0; // the window's size before it went full screen
    int renderW_ = 0, renderH_ = 0;
    int maxTexture_ = 16384;
    bool drawable_ = false;
    bool clipEmpty_ = false;
    bool warnedStacks_ = false;
    float resolutionScale_ = 1;
    std::uint64_t frame_ = 0;
    std::vector<Rect> clips_;
    std::vector<Color> colors_{Color::white()};
    std::vector<Affine2D> transforms_{Affine2D::Identity()};
    bool rasterising_ = false;
    bool rasterCaching_ = true;
    bool ownBlitter_ = true;
    bool clearPending_ = false;
    Color pendingClear_;
    struct Scratch;
    std::unique_ptr<Scratch> scratch_; // vertex staging and the raster cache
    std::shared_ptr<void> alive_;      // textures check it before destroying themselves
};
