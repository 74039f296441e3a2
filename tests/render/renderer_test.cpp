/*
 * Drives the renderer through its public calls and judges it by the pixels it hands back. The
 * drawing tests take one path: create a renderer, begin a frame with a clear colour, draw, then
 * read the frame into a PixelBuffer and sample it. Most use offscreen targets; the last opens a
 * window on SDL's dummy video driver and takes it through fullscreen toggles, a lower resolution
 * scale and hiding.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/Png.h"
#include "engine/render/Shapes.h"
#include "render_test_util.h"

namespace {
TEST(Renderer, OffscreenReadsBackWhatWasDrawnAndSavesIt) {
    auto r = Renderer::CreateOffscreen(64, 48);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->OutputWidth(), 64);
    EXPECT_EQ(r->OutputHeight(), 48);
    r->BeginFrame(Color::FromBytes(10, 20, 30));
    r->FillRect({8, 8, 16, 16}, Color::FromBytes(200, 100, 50));
    PixelBuffer img = r->ReadPixels();
    EXPECT_EQ(img.At(0, 0), (Px{10, 20, 30, 255}));
    EXPECT_EQ(img.At(10, 10), (Px{200, 100, 50, 255}));

    auto path = std::filesystem::temp_directory_path() / "starfall_render_roundtrip.png";
    ASSERT_TRUE(r->SavePng(path.string()));
    auto back = Png::Read(path.string());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 64);
    EXPECT_EQ(back->rgba, img.rgba);
    std::filesystem::remove(path);
}

TEST(Renderer, PngWriteFailureIsReportedNotFaked) {
    // The capture must exist before the write, so that the error logged by the failure is counted.
    LogCapture log;
    PixelBuffer p(4, 4);
    EXPECT_FALSE(Png::Write("/nonexistent-dir/x/y.png", p));
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
    // A failed write must not leave a partial file under the temporary name either.
    EXPECT_FALSE(std::filesystem::exists("/nonexistent-dir/x/y.png.tmp"));
}

TEST(Renderer, ResolutionScaleRendersSmallerButCoversTheSameScreenArea) {
    auto r = Renderer::CreateOffscreen(200, 100);
    r->SetResolutionScale(0.5f);
    r->BeginFrame(Color::black());
    // Drawing stays in 200 by 100 units while each unit gets half a pixel, yet the read-back below
    // is still 200 wide.
    EXPECT_FLOAT_EQ(r->PixelsPerUnit(), 0.5f);
    r->FillRect({100, 0, 100, 100}, Color::white());
    Shapes::FillCircle(*r, {50, 50}, 40, Color::white());
    PixelBuffer img = r->ReadPixels();
    ASSERT_EQ(img.width, 200);
    EXPECT_GT(Coverage(img, 102, 2, 198, 98), 0.99);
    EXPECT_TRUE(Lit(img.At(50, 50)));
    EXPECT_FALSE(Lit(img.At(3, 3)));
    // Drawing after a read-back still lands in the frame.
    r->FillRect({0, 0, 10, 10}, Color::white());
    EXPECT_TRUE(Lit(r->ReadPixels().At(5, 5)));
}

TEST(Renderer, TransformsMoveScaleAndRotateDraws) {
    auto r = Renderer::CreateOffscreen(100, 100);
    r->BeginFrame(Color::black());
    // The scale applies first, then the move: the corner (10,10) becomes (20,20) and lands at
    // (70,70).
    r->PushTransform(Affine2D::Translate(50, 50) * Affine2D::Scale(2, 2));
    r->FillRect({0, 0, 10, 10}, Color::white()); // lands at (50,50)-(70,70)
    // This combines with the transform already pushed. The square's half side of 5 becomes 10
    // pixels, so its half diagonal is about 14 and the upper tip reaches y = 36.
    r->PushTransform(Affine2D::Rotate(45));
    auto tex = SolidTexture(*r, 8, 8, kRed);
    r->DrawTexture(*tex, {-5, -5, 10, 10}); // a diamond around (50,50) in screen space
    r->PopTransform();
    r->PopTransform();
    PixelBuffer img = r->ReadPixels();
    // The red diamond covers part of the white square, so any colour but black counts here.
    EXPECT_GT(Coverage(img, 52, 52, 68, 68, NotBlack), 0.99);
    EXPECT_FALSE(Lit(img.At(72, 72)));
    EXPECT_GT(img.At(50, 37).r, 200); // diamond tip straight above the centre
    EXPECT_EQ(img.At(39, 39).r, 0);   // where an unrotated square's corner would be
}

TEST(Renderer, TexturesOutlivingTheirRendererAreHarmless) {
    std::shared_ptr<Texture> tex;
    {
        auto r = Renderer::CreateOffscreen(8, 8);
        tex = SolidTexture(*r, 4, 4, kWhite);
    }
    EXPECT_EQ(tex->Native(), nullptr);
    tex.reset(); // must not touch the destroyed renderer
}

TEST(Renderer, BadGeometryInputIsIgnored) {
    auto r = Renderer::CreateOffscreen(20, 20);
    r->BeginFrame(Color::black());
    Vertex v[3] = {
        {{0, 0}, Color::white(), {}}, {{20, 0}, Color::white(), {}}, {{0, 20}, Color::white(), {}}};
    // Index 7 is past the three vertices. Valid indices would fill half the target, so zero
    // coverage shows that nothing was drawn.
    const int bad[3] = {0, 1, 7};
    r->DrawGeometry(nullptr, v, bad);
    r->PopClip(); // unbalanced pops are no-ops
    r->PopColor();
    r->PopTransform();
    EXPECT_EQ(Coverage(r->ReadPixels(), 0, 0, 20, 20), 0.0);
}

TEST(Renderer, WindowSurvivesFullscreenTogglesAndResolutionScale) {
    // SDL picks its driver when video starts, so this has to be set before the window opens.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    auto r = Renderer::OpenWindow({"test", 270, 480, false, true, true});
    if (!r) GTEST_SKIP() << "no video driver";
    EXPECT_GT(r->OutputWidth(), 0);
    EXPECT_GE(r->PixelRatio(), 1.0f);
    for (int frame = 0; frame < 3; ++frame) {
        r->BeginFrame(Color::black());
        r->FillRect({0, 0, 50, 50}, Color::white());
        Shapes::FillCircle(*r, {100, 100}, 30, Color::white());
        r->Present();
        r->ToggleFullscreen();
    }
    r->SetResolutionScale(0.5f);
    r->BeginFrame(Color::black());
    r->FillRect({0, 0, 50, 50}, Color::white());
    PixelBuffer img = r->ReadPixels();
    EXPECT_EQ(img.width, r->OutputWidth());
    r->Present();

    // Hidden (as when minimised): frames are skipped, nothing is read, nothing breaks.
    SDL_HideWindow(r->NativeWindow());
    r->BeginFrame(Color::black());
    EXPECT_FALSE(r->IsDrawable());
    Shapes::FillCircle(*r, {10, 10}, 5, Color::white());
    EXPECT_TRUE(r->ReadPixels().Empty());
    r->Present();
    SDL_ShowWindow(r->NativeWindow());
    r->BeginFrame(Color::black());
    EXPECT_TRUE(r->IsDrawable());
    // The window goes first, while the driver setting it was opened with is still in place.
    r.reset();
    unsetenv("SDL_VIDEODRIVER");
}
} // namespace
