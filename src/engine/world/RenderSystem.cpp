/*
 * Owns the renderer with the textures, fonts and text drawn through it, and runs an ordered list
 * of passes over it each frame. The constructor settles on a window or an offscreen target, builds
 * the rest on top of it and registers the world pass. Render clears, updates Screen, runs the
 * passes and presents; SaveScreenshot repeats the clear and the passes for a window, but reads the
 * pixels back instead of presenting. A file-level pointer, paired with the engine generation it
 * was set under, decides which system counts as current.
 */
#include "engine/world/RenderSystem.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/world/Camera.h"
#include "engine/world/Screen.h"
#include "engine/world/WorldPass.h"

namespace {
RenderSystem* g_current = nullptr;
uint64_t g_currentGeneration = 0;

// 0 stands for no engine, so a system made without one stays current only while there is still
// none.
uint64_t Generation() {
    Engine* e = Engine::Current();
    return e ? e->generation() : 0;
}

// White, opaque in the middle and fading to nothing at the rim: the default particle.
PixelBuffer SoftDot(int size) {
    PixelBuffer p(size, size);
    float c = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance from the pixel's centre to the dot's centre, in radii: 0 is the middle, 1
            // the rim.
            float d = std::hypot(x + 0.5f - c, y + 0.5f - c) / c;
            float a = d >= 1 ? 0 : d < 0.5f ? 1 : 1 - (d - 0.5f) / 0.5f;
            // Squaring the alpha softens the fall-off: at d = 0.75, a is 0.5 and the stored alpha
            // is 64 rather than 128.
            p.Set(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(a * a * 255))});
        }
    return p;
}
} // namespace

struct RenderSystem::Impl {
    struct PassEntry {
        int id, order;
        Pass pass;
    };
    // Window events may arrive from the platform in the middle of a frame: keep Screen current.
    struct WindowListener {
        // Not owned: the subscription holding this listener has to end before the Impl does.
        Impl* impl;
        void operator()(const WindowEvent&) const { impl->RefreshScreen(); }
    };

    EngineOptions options;
    Subscription windowEvents;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<FontLibrary> fonts;
    std::unique_ptr<TextRenderer> text;
    std::shared_ptr<Texture> dot;
    std::vector<PassEntry> passes;
    int nextId = 1;
    int worldPassId = 0;
    // Ids of passes that have already logged a failure. Ids are handed out in rising order and not
    // reused, so a newly added pass still gets its own first report.
    std::set<int> failedPasses;
    WorldPass world;
    // 0 while the display's value is unknown; Screen ignores it then and keeps what it has.
    float dpi = 0;

    // For a window the size is asked of SDL directly, so a resize arriving between frames reaches
    // Screen without waiting for the next BeginFrame.
    void RefreshScreen() {
        if (!renderer) return;
        int w = renderer->OutputWidth(), h = renderer->OutputHeight();
        if (renderer->NativeWindow() && renderer->NativeRenderer())
            SDL_GetRendererOutputSize(renderer->NativeRenderer(), &w, &h);
        Screen::SetLiveMetrics(w, h, dpi);
    }

    void DrawPasses() {
        auto snapshot = passes; // a pass may add or remove passes
        // Working on the copy means a pass removed during this loop still runs this frame, and one
        // added starts with the next.
        for (auto& p : snapshot) {
            try {
                p.pass(*renderer);
            } catch (const std::exception& e) {
                // insert reports true only the first time an id goes in, so a pass that throws
                // every frame logs once. It is still called each frame, and the passes after it
                // still draw.
                if (failedPasses.insert(p.id).second)
                    Log::Exception(std::string("RenderSystem: pass ") + std::to_string(p.order) +
                                   " failed: " + e.what());
            }
        }
    }

    Color ClearColor(const Color& fallback) const {
        Camera* camera = Camera::main();
        return camera && camera->clearBackground ? camera->backgroundColor : fallback;
    }

    // Without the platform nobody drains SDL's queue: do it here so the window stays responsive.
    void PumpOwnEvents() {
        SDL_Event e;
        // Takes every queued event, not just the two handled here, or the queue would keep
        // growing. Key repeats are skipped so that holding F11 toggles once.
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) Application::Quit();
            if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11)
                renderer->ToggleFullscreen();
        }
    }
};

RenderSystem::RenderSystem(const EngineOptions& options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    // At least one pixel each way, even when the options hold zero or negative sizes.
    int w = std::max(1, options.width), h = std::max(1, options.height);
    if (!options.headless) {
        WindowSettings settings;
        settings.title = options.windowTitle;
        settings.width = w, settings.height = h;
        settings.fullscreen = options.fullscreen;
        settings.renderer = options.renderer;
        // The manual clock runs as fast as it can: waiting for the display would defeat it.
        settings.vsync = !options.fast && Application::vSyncCount() > 0;
        impl_->renderer = Renderer::OpenWindow(settings);
        if (!impl_->renderer)
            Log::Error("RenderSystem: no window could be opened, drawing offscreen instead");
    }
    // Reached both when headless and when opening the window failed.
    if (!impl_->renderer) impl_->renderer = Renderer::CreateOffscreen(w, h);
    if (!impl_->renderer) {
        Log::Error("RenderSystem: cannot create any renderer; nothing will be drawn");
    } else {
        // Textures, the dot and the text renderer need a renderer and stay null without one; the
        // font library is created either way.
        impl_->textures = std::make_unique<TextureCache>(*impl_->renderer);
        impl_->dot = impl_->renderer->CreateTexture(SoftDot(64), "particle-dot");
        if (SDL_Window* window = impl_->renderer->NativeWindow()) {
            float ddpi = 0;
            int display = SDL_GetWindowDisplayIndex(window);
            if (display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
                impl_->dpi = ddpi;
        }
    }
    impl_->fonts = std::make_unique<FontLibrary>();
    if (impl_->renderer) impl_->text = std::make_unique<TextRenderer>(*impl_->renderer, *impl_->fonts);
    // Gives Screen the real output size before the first frame, so code running ahead of Render
    // doesn't read the engine options' size.
    impl_->RefreshScreen();
    impl_->windowEvents = SdlPlatform::OnWindowEvent.Subscribe(
        Delegate<void(const WindowEvent&)>(impl_.get(), Impl::WindowListener{impl_.get()}));

    // Order 0 puts this ahead of passes with higher orders. The side bars are shaded after the
    // world is drawn, so they darken what it left there, and UI passes then draw over the result.
    impl_->worldPassId = AddPass(0, [this](Renderer& r) {
        if (impl_->textures) impl_->world.Draw(r, *impl_->textures, impl_->dot);
        WorldPass::ShadeSideBars(r);
    });
    g_current = this;
    g_currentGeneration = Generation();
}

RenderSystem::~RenderSystem() {
    // Goes first: the listener points into Impl and reads the renderer, which is about to be
    // destroyed.
    impl_->windowEvents.Reset();
    // If a newer system has taken over, the pointer and the live metrics are its own and must
    // stay.
    if (g_current == this) {
        g_current = nullptr;
        Screen::ClearLiveMetrics();
    }
    // Textures and text rasters go before the renderer that owns them.
    impl_->passes.clear();
    impl_->text.reset();
    impl_->textures.reset();
    impl_->dot.reset();
    impl_->renderer.reset();
}

RenderSystem* RenderSystem::Current() {
    // One made under an earlier engine is not this run's.
    return g_current && g_currentGeneration == Generation() ? g_current : nullptr;
}

// Requires that the constructor obtained a renderer; textures() and text() share this
// precondition, while fonts() does not.
Renderer& RenderSystem::renderer() {
    return *impl_->renderer;
}

TextureCache& RenderSystem::textures() {
    return *impl_->textures;
}

FontLibrary& RenderSystem::fonts() {
    return *impl_->fonts;
}

TextRenderer& RenderSystem::text() {
    return *impl_->text;
}

int RenderSystem::AddPass(int order, Pass pass) {
    int id = impl_->nextId++;
    auto& list = impl_->passes;
    // upper_bound finds the first entry with a greater order, so passes of equal order draw in the
    // order they were added: with 0, 100, 200 in the list, a second 100 goes in just before 200.
    auto at = std::upper_bound(list.begin(), list.end(), order,
                               [](int o, const Impl::PassEntry& e) { return o < e.order; });
    list.insert(at, Impl::PassEntry{id, order, std::move(pass)});
    return id;
}

// An unknown id matches nothing and leaves the list as it is.
void RenderSystem::RemovePass(int id) {
    auto& list = impl_->passes;
    list.erase(
        std::remove_if(list.begin(), list.end(), [id](const Impl::PassEntry& e) { return e.id == id; }),
        list.end());
}

void RenderSystem::PollEvents() {
    Renderer* r = impl_->renderer.get();
    if (!r || !r->NativeWindow()) return;
    // Only one side may drain SDL's queue. With the platform running, the F11 press is read from
    // Input instead.
    if (!SdlPlatform::Current())
        impl_->PumpOwnEvents();
    else if (Input::GetKeyDown(KeyCode::F11))
        r->ToggleFullscreen();
}

void RenderSystem::Render() {
    Renderer* r = impl_->renderer.get();
    if (!r) return;
    // Skips the whole frame, clear and present included, unless a screenshot is due.
    if (impl_->options.renderOnlyWhenNeeded && Engine::Current() && !Engine::Current()->ScreenshotDue())
        return;
    r->BeginFrame(impl_->ClearColor(clearColor));
    // Before the passes, so that their layout uses the size this frame is drawn at.
    impl_->RefreshScreen();
    if (!r->IsDrawable()) return; // minimised or no area: nothing to draw into
    impl_->DrawPasses();
    r->Present();
}

Vector2 RenderSystem::screenSize() const {
    if (!impl_->renderer) return {float(impl_->options.width), float(impl_->options.height)};
    return impl_->renderer->OutputSize();
}

bool RenderSystem::SaveScreenshot(const std::string& path) {
    Renderer* r = impl_->renderer.get();
    if (!r) {
        Log::Error("RenderSystem: no renderer to take " + path + " with");
        return false;
    }
    // A window's presented frame cannot be read back: draw it again, read before presenting.
    if (!r->IsOffscreen()) {
        r->BeginFrame(impl_->ClearColor(clearColor));
        if (r->IsDrawable()) impl_->DrawPasses();
    }
    // An offscreen target is read as it stands, without drawing again.
    return r->SavePng(path);
}

int RenderSystem::worldDrawCount() const {
    return impl_->world.drawnCount();
}

void InstallRendering(Engine& engine) {
    if (RenderSystem* existing = RenderSystem::Current()) {
        Log::Warning("RenderSystem: already installed for this engine");
        // The handler is pointed at the existing system again, replacing whatever the engine held.
        // It captures a bare pointer, so it must not be called once that system is gone.
        engine.screenshotHandler = [existing](const std::string& path) {
            return existing->SaveScreenshot(path);
        };
        return;
    }
    auto* system =
        static_cast<RenderSystem*>(engine.AddOwnedSystem(std::make_unique<RenderSystem>(engine.options())));
    engine.screenshotHandler = [system](const std::string& path) { return system->SaveScreenshot(path); };
}
