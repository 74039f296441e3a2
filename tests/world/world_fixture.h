#pragma once
// A headless engine drawing into a 200 x 200 offscreen target, with an assets folder of its own
// searched first. A camera of orthographicSize 1 makes 100 pixels per world unit, so world
// (x, y) lands on render pixel (100 + 100 x, 100 - 100 y) (origin top-left, y down).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/loop/Engine.h"
#include "engine/render/Png.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/world/Camera.h"
#include "engine/world/RenderSystem.h"
#include "render/render_test_util.h"
#include "skeleton/skeleton_fixture.h"
#include "support/engine_fixture.h"

class WorldTest : public ::testing::Test {
  public:
    static constexpr int kSize = 200;

  protected:
    static constexpr Px kBackground{0, 0, 0, 255};

    TempDir dir_;
    ScopedAssets assets_{dir_.path() + "/assets"};
    std::unique_ptr<Engine> engine_;

    WorldTest() {
        EngineOptions o = TestEngineOptions(dir_.path());
        o.width = kSize, o.height = kSize;
        engine_ = std::make_unique<Engine>(o);
        InstallRendering(*engine_);
    }
    ~WorldTest() override { engine_.reset(); }

    Engine& engine() { return *engine_; }
    RenderSystem& rendering() { return *RenderSystem::Current(); }

    Camera* MakeCamera(float orthographicSize = 1, Vector2 position = {}) {
        GameObject* go = GameObject::Create("Main Camera");
        go->tag("MainCamera");
        go->transform().localPosition({position.x, position.y, -10});
        auto* cam = go->AddComponent<Camera>();
        cam->orthographicSize = orthographicSize;
        cam->backgroundColor = Color::black();
        return cam;
    }

    // Writes assets/<name>.png and returns its asset path (without extension).
    std::string WritePng(const std::string& name, int w, int h, const std::function<Px(int, int)>& f) {
        PixelBuffer p(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                p.Set(x, y, f(x, y));
        std::filesystem::create_directories(
            std::filesystem::path(dir_.path() + "/assets/" + name).parent_path());
        EXPECT_TRUE(Png::Write(dir_.path() + "/assets/" + name + ".png", p));
        return name;
    }
    std::string SolidPng(const std::string& name, int w, int h, Px color) {
        return WritePng(name, w, h, [color](int, int) { return color; });
    }

    // Steps one frame and reads what it drew.
    PixelBuffer Frame() {
        engine().Step();
        return rendering().renderer().ReadPixels();
    }
};

inline bool IsRed(Px p) {
    return p.r > 200 && p.g < 60 && p.b < 60;
}
inline bool IsBlue(Px p) {
    return p.b > 200 && p.r < 60 && p.g < 60;
}
inline bool IsGreen(Px p) {
    return p.g > 200 && p.r < 60 && p.b < 60;
}
inline bool IsDark(Px p) {
    return p.r + p.g + p.b < 40;
}
