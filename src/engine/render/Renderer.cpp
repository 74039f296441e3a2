/*
 * Owns the SDL window or offscreen surface, its renderer and the optional scaled target, and runs
 * the frame around the draws. BeginFrame resets the clip, colour and transform stacks, measures
 * the output, selects the target and leaves the clear waiting; Present issues a clear that still
 * waits, stretches the target over the output and shows it. Callers work in output pixels, and
 * ApplyClip and ToPixels scale to render pixels, so both sizes must be current before either runs.
 */
#include "engine/render/Renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/ComposeTable.h"
#include "engine/render/Png.h"
#include "engine/render/RendererScratch.h"
#include "engine/resources/Resources.h"

namespace {
std::string SdlError() {
    return SDL_GetError();
}
} // namespace

Renderer::Renderer(Token) : scratch_(std::make_unique<Scratch>()), alive_(std::make_shared<int>(0)) {}

// alive_ goes first because the cached textures in scratch_ are destroyed after this body, when
// the SDL renderer is already gone. The renderer goes before the window or surface it draws on.
Renderer::~Renderer() {
    alive_.reset();
    if (target_) SDL_DestroyTexture(target_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (surface_) SDL_FreeSurface(surface_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<Renderer> Renderer::OpenWindow(const WindowSettings& settings) {
    // Over the video start and the window's creation, where SDL opens its input method.
    ComposeTableSkip noCompose;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("Renderer: cannot start video: " + SdlError());
        return nullptr;
    }
    auto self = std::make_unique<Renderer>(Token{});
    // Set straight after the start, so that on every early return below the destructor stops the
    // video subsystem again.
    self->ownsVideo_ = true;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    self->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     std::max(1, settings.width), std::max(1, settings.height), flags);
    if (!self->window_) {
        Log::Error("Renderer: cannot open a window: " + SdlError());
        return nullptr;
    }
    // The game's icon among the resources (drawn at build time); a window without one still opens.
    if (auto iconPath = Resources::Resolve("icon", {".png"})) {
        if (auto icon = Png::Read(*iconPath)) {
            // This surface borrows the icon's pixels, so it must be freed before the buffer goes
            // out of scope; SDL keeps its own copy for the window.
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
                icon->rgba.data(), icon->width, icon->height, 32, icon->width * 4, SDL_PIXELFORMAT_RGBA32);
            if (surface) SDL_SetWindowIcon(self->window_, surface);
            SDL_FreeSurface(surface);
        }
    }
    RendererChoice asked = settings.accelerated ? settings.renderer : RendererChoice::Software;
    // Another backend forced through SDL's own hint is taken as it stands.
    bool driverForced = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr && asked == RendererChoice::Auto;
    if (!driverForced && asked == RendererChoice::Auto && !GpuDevicePresent()) asked = RendererChoice::NoGpu;
    RendererDecision choice =
        driverForced ? RendererDecision{false, "SDL_RENDER_DRIVER set"}
                     : ChooseRenderer(asked, asked == RendererChoice::Auto ? ProbeGlRendererHere() : "");
    if (choice.software) {
        // Presenting through OpenGL would put the software rasteriser back on the frame.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    } else {
        Uint32 vsync = settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
        self->renderer_ = SDL_CreateRenderer(self->window_, -1, SDL_RENDERER_ACCELERATED | vsync);
        // Vsync may be what the driver refused, so the GPU gets a second try without it before
        // software takes over.
        if (!self->renderer_ && vsync)
            self->renderer_ = SDL_CreateRenderer(self->window_, -1, SDL_RENDERER_ACCELERATED);
    }
    if (!self->renderer_) self->renderer_ = SDL_CreateRenderer(self->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!self->renderer_) {
        Log::Error("Renderer: cannot create a renderer: " + SdlError());
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(self->renderer_, &info);
    self->driver_ = info.name ? info.name : "unknown";
    self->software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    self->canTarget_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    // A driver that reports no limit leaves the default of 16384. The smaller side is kept, so one
    // number holds for both directions.
    if (info.max_texture_width > 0)
        self->maxTexture_ = std::min(info.max_texture_width, info.max_texture_height);
    Log::Info("Renderer: " + self->driver_ + ((info.flags & SDL_RENDERER_PRESENTVSYNC) ? ", vsync" : "") +
              " (" + choice.reason + ")");
    // Started full screen, the window comes back at the asked size.
    self->windowedW_ = std::max(1, settings.width), self->windowedH_ = std::max(1, settings.height);
    self->RefreshOutputSize();
    return self;
}

std::unique_ptr<Renderer> Renderer::CreateOffscreen(int width, int height) {
    auto self = std::make_unique<Renderer>(Token{});
    self->surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                    SDL_PIXELFORMAT_ARGB8888);
    if (!self->surface_) {
        Log::Error("Renderer: cannot create an offscreen surface: " + SdlError());
        return nullptr;
    }
    // The renderer draws into the surface without owning it; the destructor frees both.
    self->renderer_ = SDL_CreateSoftwareRenderer(self->surface_);
    if (!self->renderer_) {
        Log::Error("Renderer: cannot create the software renderer: " + SdlError());
        return nullptr;
    }
    self->driver_ = "offscreen";
    self->software_ = true;
    self->canTarget_ = true;
    self->RefreshOutputSize();
    return self;
}

float Renderer::PixelRatio() const {
    if (!window_) return 1;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    // An output 1080 pixels wide in a window of 540 points gives 2. The output width dates from
    // the last refresh, while the window is asked now.
    return w > 0 ? static_cast<float>(outW_) / w : 1.0f;
}

void Renderer::SetFullscreen(bool on) {
    if (!window_ || on == IsFullscreen()) return;
    // Noted before the switch, since afterwards SDL would report the full-screen size.
    if (on) SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning("Renderer: cannot change fullscreen: " + SdlError());
        return;
    }
    // Without a window manager nobody gives the window its old size back.
    if (!on && windowedW_ > 0 && windowedH_ > 0) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w != windowedW_ || h != windowedH_) SDL_SetWindowSize(window_, windowedW_, windowedH_);
    }
    // The next frame lays out for the new size, never the old layout on the new output.
    RefreshOutputSize();
}

bool Renderer::IsFullscreen() const {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Renderer::SetResolutionScale(float scale) {
    // Must come before the clamp, which would let a NaN through. The new scale shows once
    // UpdateTarget next runs.
    if (!std::isfinite(scale)) scale = 1;
    scale = std::clamp(scale, 0.25f, 1.0f);
    if (scale < 1 && !canTarget_) {
        Log::Warning("Renderer: render targets unsupported, resolution scale stays 1");
        scale = 1;
    }
    resolutionScale_ = scale;
}

void Renderer::RefreshOutputSize() {
    int w = 0, h = 0;
    if (surface_) {
        w = surface_->w, h = surface_->h;
    } else if (renderer_) {
        // A failed query counts as a zero size, which makes the renderer undrawable instead of
        // keeping a stale size.
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) w = h = 0;
    }
    outW_ = std::max(0, w), outH_ = std::max(0, h);
    bool hidden = window_ && (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
    drawable_ = outW_ > 0 && outH_ > 0 && !hidden;
}

// Keeps the scaled target from frame to frame and rebuilds it only when its size changes. Sizes
// round up, so an output 1001 wide at scale 0.5 renders 501 pixels.
void Renderer::UpdateTarget() {
    int w = outW_, h = outH_;
    if (drawable_ && resolutionScale_ < 1) {
        w = std::max(1, static_cast<int>(std::ceil(outW_ * resolutionScale_)));
        h = std::max(1, static_cast<int>(std::ceil(outH_ * resolutionScale_)));
        int tw = 0, th = 0;
        if (target_) SDL_QueryTexture(target_, nullptr, nullptr, &tw, &th);
        if (!target_ || tw != w || th != h) {
            if (target_) SDL_DestroyTexture(target_);
            target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
            if (target_) SDL_SetTextureScaleMode(target_, SDL_ScaleModeLinear);
        }
    } else if (target_) {
        SDL_DestroyTexture(target_);
        target_ = nullptr;
    }
    // The other branch serves both the plain case at scale 1 and a target that could not be made
    // or selected: the frame then renders at full output size, and renderW_ and renderH_ must say
    // so.
    if (target_ && SDL_SetRenderTarget(renderer_, target_) == 0) {
        onTarget_ = true;
    } else {
        if (target_) SDL_DestroyTexture(target_);
        target_ = nullptr;
        onTarget_ = false;
        SDL_SetRenderTarget(renderer_, nullptr);
        w = outW_, h = outH_;
    }
    renderW_ = w, renderH_ = h;
}

void Renderer::BeginFrame(const Color& clear) {
    ++frame_;
    // A balanced frame ends with no clips and just the base entry in the other two stacks.
    // Leftovers are dropped below, and the warning is given once per renderer, not per frame.
    if (clips_.size() || colors_.size() != 1 || transforms_.size() != 1) {
        if (!warnedStacks_) Log::Warning("Renderer: clip, colour or transform pushes left unpopped");
        warnedStacks_ = true;
    }
    clips_.clear();
    colors_.assign(1, Color::white());
    transforms_.assign(1, Affine2D::Identity());
    clipEmpty_ = false;
    // The order matters: the target is sized from the fresh output, and the clip is scaled by the
    // ratio of the two.
    RefreshOutputSize();
    UpdateTarget();
    ApplyClip();
    pendingClear_ = clear;
    clearPending_ = drawable_;
}

void Renderer::Clear(const Color& color) {
    // A clear of the frame replaces the waiting one, which would otherwise wipe it later. Inside a
    // raster it touches another target, so the frame's clear keeps waiting.
    if (!rasterising_) clearPending_ = false;
    if (!drawable_) return;
    SDL_SetRenderDrawColor(renderer_, color.R8(), color.G8(), color.B8(), color.A8());
    SDL_RenderClear(renderer_);
}

void Renderer::FlushClear() {
    // Draws into a raster go to another target; the frame's clear still waits.
    if (!clearPending_ || rasterising_) return;
    Clear(pendingClear_);
}

// Moves the frame from the scaled target to the output. Clip, blending and colour changes are
// switched off so the copy covers everything unchanged. Clearing onTarget_ turns a second call
// into a no-op.
void Renderer::Composite() {
    if (!onTarget_ || !target_) return;
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(target_, 255, 255, 255);
    SDL_SetTextureAlphaMod(target_, 255);
    SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    onTarget_ = false;
}

// Undoes Composite so that drawing can go on into the same frame; the clip was lifted there and
// must be set again.
void Renderer::RestoreTarget() {
    if (target_ && !onTarget_ && SDL_SetRenderTarget(renderer_, target_) == 0) onTarget_ = true;
    ApplyClip();
}

void Renderer::Present() {
    if (!drawable_) return;
    // The waiting clear has to land before the copy: afterwards it would go to the output and wipe
    // the stretched frame.
    FlushClear();
    Composite();
    SDL_RenderPresent(renderer_);
}

PixelBuffer Renderer::ReadPixels() {
    if (!drawable_) return {};
    FlushClear();
    Composite();
    PixelBuffer out(outW_, outH_);
    // Reading at a pitch of outW_ * 4 fills the buffer without row padding, as PixelBuffer
    // expects. On failure it is emptied, which SavePng takes as nothing to save.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), outW_ * 4) != 0) {
        Log::Error("Renderer: cannot read pixels: " + SdlError());
        out = {};
    }
    RestoreTarget();
    return out;
}

bool Renderer::SavePng(const std::string& path) {
    PixelBuffer pixels = ReadPixels();
    if (pixels.Empty()) {
        Log::Error("Renderer: nothing to save to " + path);
        return false;
    }
    return Png::Write(path, pixels);
}

void Renderer::PushClip(const Rect& r) {
    Rect c = r;
    if (!clips_.empty()) {
        const Rect& p = clips_.back();
        float x0 = std::max(c.x, p.x), y0 = std::max(c.y, p.y);
        float x1 = std::min(c.x + c.width, p.x + p.width), y1 = std::min(c.y + c.height, p.y + p.height);
        // A clip of 50 x 50 at (80, 80) inside one of 100 x 100 at the origin becomes 20 x 20.
        // Clips that don't meet are stored with zero size, so nested ones stay empty and each push
        // still has its pop.
        c = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(c);
    ApplyClip();
}

void Renderer::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
    ApplyClip();
}

std::optional<Rect> Renderer::CurrentClip() const {
    if (clips_.empty()) return std::nullopt;
    return clips_.back();
}

void Renderer::ApplyClip() {
    clipEmpty_ = false;
    if (!renderer_) return;
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Rect& c = clips_.back();
    float sx = outW_ > 0 ? static_cast<float>(renderW_) / outW_ : 1;
    float sy = outH_ > 0 ? static_cast<float>(renderH_) / outH_ : 1;
    // Edges are rounded, not widths, so clips that share an edge still meet: at half scale 0..5
    // and 5..10 become 0..3 and 3..5.
    int x0 = static_cast<int>(std::lround(c.x * sx)), y0 = static_cast<int>(std::lround(c.y * sy));
    int x1 = static_cast<int>(std::lround((c.x + c.width) * sx));
    int y1 = static_cast<int>(std::lround((c.y + c.height) * sy));
    // SDL treats an empty clip rectangle as "no clipping"; we skip the draws instead.
    if (x1 <= x0 || y1 <= y0) {
        // SDL keeps its former clip here, so draws must check CanDraw to honour the empty one.
        clipEmpty_ = true;
        return;
    }
    SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(renderer_, &rect);
}

void Renderer::PushColor(const Color& m) {
    // Each entry holds the whole product, so draws read only the top: alpha 0.5 inside 0.5 gives
    // 0.25.
    colors_.push_back(colors_.back() * m);
}

void Renderer::PopColor() {
    // The base entry is never popped, which keeps back() valid after a surplus pop.
    if (colors_.size() > 1) colors_.pop_back();
}

void Renderer::PushTransform(const Affine2D& t) {
    // The newest transform acts on points first: after a translation by 10 and then a scale of 2,
    // x = 3 maps to 16.
    transforms_.push_back(transforms_.back() * t);
}

void Renderer::PopTransform() {
    if (transforms_.size() > 1) transforms_.pop_back();
}

Affine2D Renderer::ToPixels() const {
    float sx = outW_ > 0 ? static_cast<float>(renderW_) / outW_ : 1;
    float sy = outH_ > 0 ? static_cast<float>(renderH_) / outH_ : 1;
    // The resolution scale stands on the left and so applies last: at half resolution, a point the
    // stack maps to 16 lands on render pixel 8.
    return Affine2D::Scale(sx, sy) * transforms_.back();
}

float Renderer::PixelsPerUnit() const {
    // A stack scale of 2 at half resolution gives 1.
    return ToPixels().ScaleFactor();
}
