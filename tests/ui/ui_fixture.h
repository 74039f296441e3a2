/*
 * Sets up an engine whose UI draws into an offscreen renderer, so tests can build canvases, send
 * pointer events and read the pixels back. SetUp attaches the renderer, texture cache, fonts and
 * text drawing to the UISystem, then creates the event system; TearDown detaches them. Objects are
 * placed in canvas units with y up, while the pointer helpers and the image from Draw use pixels
 * with y down. Gray and Lit turn that image into numbers a test can compare.
 */
#pragma once
// A runtime with an offscreen 540 x 960 renderer attached to the UI, an event system, and
// helpers to build canvases (1080 x 1920 reference, so one canvas unit is half a pixel).
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "engine/render/FontLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UISystem.h"
#include "support/engine_fixture.h"

using Px = PixelBuffer::Pixel;

// GoogleTest uses PrintTo for the values of a failed assertion, so a mismatch shows the numbers.
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
inline void PrintTo(const Vector2& v, std::ostream* os) {
    *os << "(" << v.x << ", " << v.y << ")";
}

class UiFixture : public EngineFixture {
  protected:
    void SetUp() override {
        engine().Step();
        renderer_ = Renderer::CreateOffscreen(540, 960);
        ASSERT_TRUE(renderer_);
        textures_ = std::make_unique<TextureCache>(*renderer_);
        text_ = std::make_unique<TextRenderer>(*renderer_, Fonts());
        UISystem::Current().Attach(*renderer_, *textures_, Fonts(), *text_);
        events_ = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }
    // Runs before the members are destroyed, so the UISystem is detached while the renderer,
    // textures and text drawing still exist.
    void TearDown() override { UISystem::Current().Detach(); }

    // Built on first use and shared by the tests of one process, so it outlives each fixture that
    // attaches it.
    static FontLibrary& Fonts() {
        static FontLibrary fonts;
        return fonts;
    }

    GameObject* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        GameObject* go = GameObject::CreateUI(name);
        go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        go->AddComponent<CanvasScaler>();
        return go;
    }
    // A UI object placed by its bottom-left corner, in canvas units.
    static GameObject* MakeRect(GameObject* parent, const std::string& name, Rect r) {
        GameObject* go = GameObject::CreateUI(name, parent);
        go->rectTransform()->Place({0, 0}, r.size(), {r.x, r.y});
        return go;
    }
    static Image* MakeBox(GameObject* parent, const std::string& name, Rect r, Color color = Color::white()) {
        Image* image = MakeRect(parent, name, r)->AddComponent<Image>();
        image->color = color;
        return image;
    }
    static Button* MakeButton(GameObject* parent, const std::string& name, Rect r, int* clicks) {
        Image* image = MakeBox(parent, name, r);
        auto* b = image->gameObject().AddComponent<Button>();
        // The lambda keeps the pointer, so the counter must live as long as the button can be
        // clicked.
        b->onClick.Add({clicks, [clicks] { ++*clicks; }});
        return b;
    }

    PixelBuffer Draw() {
        // Clearing to black makes pixels the UI leaves alone read as 0.
        renderer_->BeginFrame(Color::black());
        UISystem::Current().Render(*renderer_);
        return renderer_->ReadPixels();
    }
    // Canvas units (y up) to the pixel they land on.
    static Vector2 ToPixel(Vector2 canvas) { return {canvas.x / 2, 960 - canvas.y / 2}; }

    void Down(Vector2 pixel, int id = -1) { events_->ProcessPointer(PointerEventType::Down, pixel, id, 0); }
    void Move(Vector2 pixel, int id = -1) {
        // Negative ids, such as the default -1, move with button -1; ids from 0 up move with
        // button 0.
        events_->ProcessPointer(PointerEventType::Move, pixel, id, id < 0 ? -1 : 0);
    }
    void Up(Vector2 pixel, int id = -1) { events_->ProcessPointer(PointerEventType::Up, pixel, id, 0); }
    void Click(Vector2 pixel, int id = -1) {
        Down(pixel, id);
        Up(pixel, id);
    }

    // Declared first and so destroyed last: the texture cache and text renderer below are built on
    // it.
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<TextRenderer> text_;
    EventSystem* events_ = nullptr;
};

inline int Gray(Px p) {
    return (p.r + p.g + p.b) / 3;
}

// Fraction of pixels in [x0, x1) x [y0, y1) brighter than half.
inline double Lit(const PixelBuffer& img, int x0, int y0, int x1, int y1) {
    // Pure red averages 85 and is not counted as lit, so this suits white on black.
    int hit = 0, total = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++total)
            if (Gray(img.At(x, y)) > 128) ++hit;
    // An empty range gives 0 instead of dividing by zero.
    return total ? double(hit) / total : 0.0;
}
